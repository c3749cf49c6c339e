// The page side of WebAudio (linked with --js-library). Destructuring is avoided: emscripten 3.1.6's optimiser mangles
// it.
mergeInto(LibraryManager.library, {
    qb_audio_init: function(clips) {
        const Context = window.AudioContext || window.webkitAudioContext;
        if (!Context) return;
        const a = Module.qbAudio = {ctx: new Context(), buffers: new Map(), music: null};
        a.musicGain = a.ctx.createGain();
        a.musicGain.connect(a.ctx.destination);
        // The compressed copies by clip, in the format this browser decodes.
        a.clips = JSON.parse(UTF8ToString(clips));
        const probe = document.createElement('audio');
        a.format = probe.canPlayType && probe.canPlayType('audio/ogg; codecs="opus"') !== '' ? 'ogg' : 'mp3';
        const decode = (file, bytes) => a.ctx.decodeAudioData(bytes).then(
            (buffer) => {
                a.buffers.set(file, buffer);
                return buffer;
            },
            () => {
                console.warn('quobble: cannot decode ' + file);
                a.buffers.set(file, null);
                return null;
            });
        a.load = (file) => {
            if (a.buffers.has(file)) return a.buffers.get(file);
            const clip = a.clips[file];
            let decoding;
            if (clip && clip[a.format]) {
                decoding = fetch(clip[a.format])
                               .then((reply) => {
                                   if (!reply.ok) throw new Error(reply.status + ' ' + reply.statusText);
                                   return reply.arrayBuffer();
                               })
                               .then((bytes) => decode(file, bytes), (e) => {
                                   // Not there (offline before it was kept): asked for again the next time.
                                   console.warn('quobble: cannot load ' + clip[a.format] + ': ' + e.message);
                                   a.buffers.delete(file);
                                   return null;
                               });
            } else {
                let bytes;
                try {
                    bytes = FS.readFile(file);
                } catch (e) {
                    a.buffers.set(file, null);
                    return null;
                }
                decoding = decode(file, bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.length));
            }
            a.buffers.set(file, decoding);
            return decoding;
        };
        // Browsers start the context suspended until the page is touched, and a touch browser lets a page start sound
        // only when a tap ends (not as it goes down); it also rests while the page is hidden.
        a.wake = () => {
            if (a.ctx.state === 'suspended' && !document.hidden) a.ctx.resume();
        };
        a.listeners = [
            [window, 'pointerup', a.wake], [window, 'touchend', a.wake], [window, 'click', a.wake],
            [window, 'keydown', a.wake],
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

    // Every clip is fetched and decoded once the game has drawn its first frame, so that sound never holds up the
    // first screen: the short effects first, then the songs.
    qb_audio_preload: function(folder) {
        const a = Module.qbAudio;
        if (!a) return;
        const dir = UTF8ToString(folder);
        let names = [];
        try {
            names = FS.readdir(dir).filter((n) => /\.wav$/i.test(n)).map((n) => dir + '/' + n);
        } catch (e) {
            // only the list's clips
        }
        const files = Array.from(new Set(Object.keys(a.clips).concat(names)));
        const length = (f) => (a.clips[f] ? a.clips[f].length : 0);
        files.sort((x, y) => length(x) - length(y));
        (Module.qbOnStart = Module.qbOnStart || []).push(() => {
            for (const f of files)
                a.load(f);
        });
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
