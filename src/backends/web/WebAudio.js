// The page side of WebAudio (linked with --js-library). Destructuring is avoided: emscripten 3.1.6's optimiser mangles
// it.
mergeInto(LibraryManager.library, {
    qb_audio_init: function() {
        const Context = window.AudioContext || window.webkitAudioContext;
        if (!Context) return;
        const a = Module.qbAudio = {ctx: new Context(), buffers: new Map(), music: null};
        a.musicGain = a.ctx.createGain();
        a.musicGain.connect(a.ctx.destination);
        a.load = (file) => {
            if (a.buffers.has(file)) return a.buffers.get(file);
            let bytes;
            try {
                bytes = FS.readFile(file);
            } catch (e) {
                a.buffers.set(file, null);
                return null;
            }
            const decoding =
                a.ctx.decodeAudioData(bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.length))
                    .then(
                        (buffer) => {
                            a.buffers.set(file, buffer);
                            return buffer;
                        },
                        () => {
                            console.warn('quobble: cannot decode ' + file);
                            a.buffers.set(file, null);
                            return null;
                        });
            a.buffers.set(file, decoding);
            return decoding;
        };
        // Browsers start the context suspended until the page is touched; it also rests while the page is hidden.
        a.wake = () => {
            if (a.ctx.state === 'suspended' && !document.hidden) a.ctx.resume();
        };
        a.listeners = [
            [window, 'pointerdown', a.wake], [window, 'keydown', a.wake],
            [
                document, 'visibilitychange',
                () => {
                    if (document.hidden)
                        a.ctx.suspend();
                    else
                        a.wake();
                }
            ]
        ];
        for (const l of a.listeners)
            l[0].addEventListener(l[1], l[2]);
        a.wake();
    },

    qb_audio_preload: function(folder) {
        const a = Module.qbAudio;
        if (!a) return;
        const dir = UTF8ToString(folder);
        let names = [];
        try {
            names = FS.readdir(dir);
        } catch (e) {
            return;
        }
        for (const name of names)
            if (/\.wav$/i.test(name)) a.load(dir + '/' + name);
    },

    qb_audio_close: function() {
        const a = Module.qbAudio;
        if (!a) return;
        for (const l of a.listeners)
            l[0].removeEventListener(l[1], l[2]);
        a.ctx.close();
        Module.qbAudio = null;
    },

    qb_audio_one_shot: function(path, volume) {
        const a = Module.qbAudio;
        if (!a) return;
        const file = UTF8ToString(path);
        const play = (buffer) => {
            if (!buffer || a.ctx.state !== 'running') return;
            const source = a.ctx.createBufferSource();
            const gain = a.ctx.createGain();
            source.buffer = buffer;
            gain.gain.value = volume;
            source.connect(gain).connect(a.ctx.destination);
            source.start();
        };
        const b = a.load(file);
        if (b instanceof Promise)
            b.then(play);
        else
            play(b);
    },

    qb_audio_music_play: function(path, offset, loop, volume) {
        const a = Module.qbAudio;
        if (!a) return;
        const file = UTF8ToString(path);
        if (a.music) a.music.stop();
        const token = a.music = {
            stop: () => {
                token.stopped = true;
                if (token.source) token.source.stop();
            }
        };
        a.musicGain.gain.setValueAtTime(volume, a.ctx.currentTime);
        const start = (buffer) => {
            if (!buffer || token.stopped) return;
            const source = token.source = a.ctx.createBufferSource();
            source.buffer = buffer;
            source.loop = loop !== 0;
            source.connect(a.musicGain);
            source.start(0, buffer.duration > 0 ? offset % buffer.duration : 0);
        };
        const b = a.load(file);
        if (b instanceof Promise)
            b.then(start);
        else
            start(b);
    },

    qb_audio_music_stop: function() {
        const a = Module.qbAudio;
        if (a && a.music) a.music.stop();
        if (a) a.music = null;
    },

    qb_audio_music_volume: function(volume) {
        const a = Module.qbAudio;
        if (a) a.musicGain.gain.setTargetAtTime(volume, a.ctx.currentTime, 0.03);
    },

    qb_audio_music_loop: function(loop) {
        const a = Module.qbAudio;
        if (a && a.music && a.music.source) a.music.source.loop = loop !== 0;
    },
});
