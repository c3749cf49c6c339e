// The page side of WebPictureSharing (linked with --js-library): the PNG from the memory file system, to the share
// sheet when the browser shares files, else downloaded through a link.
mergeInto(LibraryManager.library, {
    qb_share_picture: function(path, length) {
        try {
            const file = UTF8ToString(path, length);
            const name = file.substring(file.lastIndexOf('/') + 1);
            const blob = new Blob([FS.readFile(file)], {type: 'image/png'});
            const picture = new File([blob], name, {type: 'image/png'});
            if (navigator.canShare && navigator.canShare({files: [picture]})) {
                navigator.share({files: [picture], title: 'Quobble'})
                    .catch((e) => console.log('quobble: share sheet closed: ' + e));
                return 1;
            }
            const url = URL.createObjectURL(blob);
            const link = document.createElement('a');
            link.href = url;
            link.download = name;
            document.body.appendChild(link);
            link.click();
            link.remove();
            setTimeout(() => URL.revokeObjectURL(url), 60000);
            return 2;
        } catch (e) {
            console.error('quobble: the picture could not be shared: ' + e);
            return 0;
        }
    },
});
