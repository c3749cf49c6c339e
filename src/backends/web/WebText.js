// The page side of WebText (linked with --js-library). Destructuring is avoided: emscripten 3.1.6's optimiser mangles
// it.
mergeInto(LibraryManager.library, {
    qb_text_preload: function() {
        const t = Module.qbText = {ready: false, metrics: new Map(), widths: new Map()};
        // Letters DejaVu lacks fall back to the CJK font. Both load before the first text is measured (the sample
        // holds letters of each), so no layout is made with a stand-in font.
        t.font = (px, bold) => (bold ? 'bold ' : '') + px + 'px "Quobble Sans", "Quobble CJK"';
        const sample = 'Aa\u5C71\u3042\uD55C';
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
    },

    qb_text_ready: function() { return Module.qbText && Module.qbText.ready ? 1 : 0; },

    qb_text_width: function(text, length, px, bold) {
        const t = Module.qbText, ctx = Module.qbVideo.ctx;
        const s = UTF8ToString(text, length);
        const key = px + (bold ? 'b' : 'r') + s;
        let w = t.widths.get(key);
        if (w === undefined) {
            if (t.widths.size > 4096) t.widths.clear();
            ctx.font = t.font(px, bold);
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
            ctx.font = t.font(px, false);
            const probe = ctx.measureText('Hg');
            const ascent = Math.round(probe.fontBoundingBoxAscent);
            m = [ascent, ascent + Math.round(probe.fontBoundingBoxDescent)];
            t.metrics.set(px, m);
        }
        HEAP32[out >> 2] = m[0];
        HEAP32[(out >> 2) + 1] = m[1];
    },

    qb_text_draw: function(text, length, px, bold, x, y, r, g, b, a) {
        const v = Module.qbVideo, ctx = v.ctx;
        ctx.setTransform(1, 0, 0, 1, v.ox, v.oy);
        ctx.globalAlpha = 1;
        ctx.font = Module.qbText.font(px, bold);
        ctx.textBaseline = 'alphabetic';
        ctx.textAlign = 'left';
        ctx.fillStyle =
            'rgba(' + Math.round(r * 255) + ',' + Math.round(g * 255) + ',' + Math.round(b * 255) + ',' + a + ')';
        ctx.fillText(UTF8ToString(text, length), x, y);
    },
});
