// The page side of WebText (linked with --js-library). Destructuring is avoided: emscripten 3.1.6's optimiser mangles
// it.
mergeInto(LibraryManager.library, {
    qb_text_preload: function() {
        const t = Module.qbText = {ready: false, metrics: new Map(), widths: new Map(), generation: 0};
        // Letters DejaVu lacks fall back to the CJK font, whose file is large: only the game's faces load before the
        // first frame; the CJK one follows a few seconds after the game runs (sooner when such a letter is drawn), so
        // that the first screen and the sounds have the line to themselves, and text is laid out again when it is
        // there.
        t.font = (px, bold) => (bold ? 'bold ' : '') + px + 'px "Quobble Sans", "Quobble CJK"';
        t.use = (font) => {
            const v = Module.qbVideo;
            if (v.font !== font) v.ctx.font = v.font = font;
        };
        const sample = 'Aa';
        Promise.all([document.fonts.load(t.font(32, false), sample), document.fonts.load(t.font(32, true), sample)])
            .then(
                (faces) => {
                    if (faces.some((f) => f.length === 0))
                        console.error('quobble: the game font did not load; text uses a fallback');
                },
                (e) => console.error('quobble: the game font did not load: ' + e))
            .finally(() => {
                t.ready = true;
            });
        const later = () => document.fonts.load(t.font(32, false), '\u5C71\u3042\uD55C').then((faces) => {
            if (faces.length === 0) return;
            t.widths.clear();
            t.metrics.clear();
            ++t.generation;
        }, () => console.warn('quobble: the CJK font did not load; those letters use a fallback'));
        (Module.qbOnStart = Module.qbOnStart || []).push(() => setTimeout(later, 5000));
    },

    // Goes up each time a font arrives late: text laid out before it is laid out again.
    qb_text_generation: function() { return Module.qbText ? Module.qbText.generation : 0; },

    qb_text_ready: function() { return Module.qbText && Module.qbText.ready ? 1 : 0; },

    qb_text_width: function(text, length, px, bold) {
        const t = Module.qbText, ctx = Module.qbVideo.ctx;
        const s = UTF8ToString(text, length);
        const key = px + (bold ? 'b' : 'r') + s;
        let w = t.widths.get(key);
        if (w === undefined) {
            if (t.widths.size > 4096) t.widths.clear();
            t.use(t.font(px, bold));
            w = ctx.measureText(s).width;
            t.widths.set(key, w);
        }
        return w;
    },

    // The font's ascent and line height in whole pixels, as a font renderer reports them, to out.
    qb_text_metrics: function(px, out) {
        const t = Module.qbText;
        let m = t.metrics.get(px);
        if (!m) {
            const ctx = Module.qbVideo.ctx;
            t.use(t.font(px, false));
            const probe = ctx.measureText('Hg');
            const ascent = Math.round(probe.fontBoundingBoxAscent);
            m = [ascent, ascent + Math.round(probe.fontBoundingBoxDescent)];
            t.metrics.set(px, m);
        }
        HEAP32[out >> 2] = m[0];
        HEAP32[(out >> 2) + 1] = m[1];
    },

    qb_text_draw: function(text, length, px, bold, x, y, r, g, b, a) {
        const v = Module.qbVideo;
        v.identity();
        v.setAlpha(1);
        Module.qbText.use(Module.qbText.font(px, bold));
        v.setFill('rgba(' + Math.round(r * 255) + ',' + Math.round(g * 255) + ',' + Math.round(b * 255) + ',' + a + ')');
        v.ctx.fillText(UTF8ToString(text, length), x, y);
    },
});
