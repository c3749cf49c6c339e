// The page side of WebUrlOpener (linked with --js-library). With noopener the browser hands back no window even when
// it opened the tab, so only a refusal that throws counts as a failure.
mergeInto(LibraryManager.library, {
    qb_url_open: function(url, length) {
        try {
            window.open(UTF8ToString(url, length), '_blank', 'noopener');
            return 1;
        } catch (e) {
            console.error('quobble: the browser refused to open an address: ' + e);
            return 0;
        }
    },
});
