// The page side of WebVideo (linked with --js-library). Destructuring is avoided: emscripten 3.1.6's optimiser mangles
// it.
mergeInto(LibraryManager.library, {
    qb_video_init: function(root) {
        const canvas = document.getElementById('canvas');
        const v = Module.qbVideo = {
            canvas: canvas,
            ctx: canvas.getContext('2d', {alpha: false}),
            root: UTF8ToString(root),
            decoded: new Map(),  // path -> {image, width, height, svg} or null when it cannot be decoded
            pending: 0,
            queue: [],  // sprites to decode while the game plays
            sprites: [],
            rasters: new Map(),
            backdrop: document.getElementById('backdrop') || document.createElement('canvas'),
            frame: 1,
            width: 0,
            height: 0,
            // The context's state as last set, so that a sprite changes only what differs from the one before.
            fresh: true,
            transformed: true,
            alpha: -1,
            fill: '',
            font: '',
        };
        v.identity = function() {
            if (v.transformed) v.ctx.setTransform(1, 0, 0, 1, 0, 0);
            v.transformed = false;
        };
        v.setAlpha = function(a) {
            if (v.alpha !== a) v.ctx.globalAlpha = v.alpha = a;
        };
        v.setFill = function(style) {
            if (v.fill !== style) v.ctx.fillStyle = v.fill = style;
        };
        v.decode = function(path) {
            if (v.decoded.has(path)) return;
            const file = path.startsWith('/') ? path : v.root + '/' + path;
            let bytes;
            try {
                bytes = FS.readFile(file);
            } catch (e) {
                v.decoded.set(path, null);
                return;
            }
            const svg = /\.svg$/i.test(path);
            const url = URL.createObjectURL(new Blob([bytes], {type: svg ? 'image/svg+xml' : 'image/png'}));
            const image = new Image();
            v.decoded.set(path, undefined);
            ++v.pending;
            image.src = url;
            image.decode()
                .then(
                    () => {
                        v.decoded.set(
                            path, {image: image, width: image.naturalWidth, height: image.naturalHeight, svg: svg});
                    },
                    () => {
                        v.decoded.set(path, null);
                    })
                .finally(() => {
                    --v.pending;
                    URL.revokeObjectURL(url);
                });
        };
        // Every sprite of the folder decoded now, or queued (later) to be decoded a few at a time between frames.
        v.preload = function(folder, later) {
            const walk = (dir, relative) => {
                let names = [];
                try {
                    names = FS.readdir(dir);
                } catch (e) {
                    return;
                }
                for (const name of names) {
                    if (name === '.' || name === '..') continue;
                    const path = dir + '/' + name, rel = relative + '/' + name;
                    if (FS.isDir(FS.stat(path).mode))
                        walk(path, rel);
                    else if (/\.(svg|png)$/i.test(name) && later)
                        v.queue.push(rel);
                    else if (/\.(svg|png)$/i.test(name))
                        v.decode(rel);
                }
            };
            walk(v.root + '/' + folder, folder);
        };
        // The size an SVG declares on its root element when both sides are plain numbers of pixels, rounded up as
        // the desktop's rasteriser rounds them, so a sprite has its size before the browser has decoded it; null
        // otherwise (the decoded image's size then serves).
        v.declared = function(path) {
            let text;
            try {
                const bytes = FS.readFile(path.startsWith('/') ? path : v.root + '/' + path);
                text = new TextDecoder().decode(bytes.subarray(0, 4096));
            } catch (e) {
                return null;
            }
            const root = /<svg[\s>][^>]*>?/.exec(text);
            if (!root) return null;
            const side = (name) => {
                const m = new RegExp('\\s' + name + '=["\']([0-9]{1,9}(?:\\.[0-9]{1,9})?)(?:px)?["\']').exec(root[0]);
                return m ? Math.ceil(Math.fround(parseFloat(m[1]))) : 0;
            };
            const width = side('width'), height = side('height');
            return width > 0 && height > 0 ? {width: width, height: height} : null;
        };
        v.surface = function(width, height) {
            const c = document.createElement('canvas');
            c.width = width;
            c.height = height;
            return c;
        };
        // A kept raster by key, made by draw(ctx) at that size when missing; the least recently used half goes when
        // there are too many.
        v.raster = function(key, width, height, draw) {
            let r = v.rasters.get(key);
            if (!r) {
                if (v.rasters.size >= 256) {
                    const ages = Array.from(v.rasters.values(), (x) => x.used).sort((a, b) => a - b);
                    const cutoff = ages[ages.length >> 1];
                    v.rasters.forEach((x, k) => {
                        if (x.used <= cutoff) v.rasters.delete(k);
                    });
                }
                // Drawn once into a fixed bitmap where the browser can: a canvas may keep an SVG drawn on it as vectors
                // and render them again whenever it is drawn.
                const offscreen = typeof OffscreenCanvas !== 'undefined';
                const surface = offscreen ? new OffscreenCanvas(width, height) : v.surface(width, height);
                draw(surface.getContext('2d'), width, height);
                r = {surface: offscreen ? surface.transferToImageBitmap() : surface, used: 0};
                v.rasters.set(key, r);
            }
            r.used = v.frame;
            return r.surface;
        };
    },

    // Every sprite at once (whole), or those a frame asks for first and the rest once they are drawn.
    qb_video_preload: function(whole) {
        const v = Module.qbVideo;
        v.preload('Sprites', !whole);
    },

    qb_video_pending: function() { return Module.qbVideo.pending; },

    // The page's size in device pixels, to out.
    qb_video_page: function(out) {
        const v = Module.qbVideo;
        const ratio = window.devicePixelRatio || 1;
        const page = document.documentElement;
        HEAP32[out >> 2] = Math.max(1, Math.round(page.clientWidth * ratio));
        HEAP32[(out >> 2) + 1] = Math.max(1, Math.round(page.clientHeight * ratio));
    },

    // Puts the canvas where the game shows on the page (device pixels). A page of an aspect the canvas does not lay
    // out (landscape, or taller than 9:21) shows the blurred world around it, and in landscape a hint to turn the
    // phone.
    qb_video_place: function(x, y, width, height, pageWidth, pageHeight) {
        const v = Module.qbVideo, canvas = v.canvas;
        const ratio = window.devicePixelRatio || 1;
        if (canvas.width !== width || canvas.height !== height) {
            canvas.width = width;
            canvas.height = height;
            v.fresh = true;
        }
        const place = x + ',' + y + ',' + width + ',' + height + ',' + ratio;
        if (v.placed !== place) {
            v.placed = place;
            const style = canvas.style;
            style.left = x / ratio + 'px';
            style.top = y / ratio + 'px';
            style.width = width / ratio + 'px';
            style.height = height / ratio + 'px';
            v.surrounded = width < pageWidth || height < pageHeight;
            const root = document.documentElement.classList;
            root.toggle('surrounded', v.surrounded);
            root.toggle('landscape', pageWidth > pageHeight);
        }
        v.width = width;
        v.height = height;
    },

    qb_video_clear: function(r, g, b) {
        const v = Module.qbVideo, ctx = v.ctx;
        if (v.fresh) {
            // A resized canvas has lost its state.
            v.fresh = false;
            v.alpha = -1;
            v.fill = '';
            v.font = '';
            // Rasters are drawn at about their own size (8-pixel steps), where bilinear filtering looks the same as
            // the finer kinds and costs a fraction of them on a large canvas (a third of a panel frame at 3 device
            // pixels a CSS pixel).
            ctx.imageSmoothingEnabled = true;
            ctx.imageSmoothingQuality = 'low';
            ctx.textBaseline = 'alphabetic';
            ctx.textAlign = 'left';
        }
        v.identity();
        v.setAlpha(1);
        v.setFill('rgb(' + Math.round(r * 255) + ',' + Math.round(g * 255) + ',' + Math.round(b * 255) + ')');
        ctx.fillRect(0, 0, v.width, v.height);
    },

    qb_video_present: function() {
        const v = Module.qbVideo;
        ++v.frame;
        // The sprites no frame has asked for yet, two at a time once those it asked for are decoded, so that
        // decoding them all does not hold up the first frames.
        while (v.queue.length && v.pending < 2)
            v.decode(v.queue.shift());
        // The world around the game: the frame, scaled down to cover the page (the page's filter blurs it), now and
        // then.
        if (v.surrounded && v.frame % 15 === 1) {
            const back = v.backdrop, page = document.documentElement;
            const bw = 48, bh = Math.max(1, Math.round(48 * page.clientHeight / Math.max(1, page.clientWidth)));
            if (back.width !== bw || back.height !== bh) {
                back.width = bw;
                back.height = bh;
            }
            const cover = Math.max(bw / v.width, bh / v.height);
            const sw = bw / cover, sh = bh / cover;
            back.getContext('2d').drawImage(v.canvas, (v.width - sw) / 2, (v.height - sh) / 2, sw, sh, 0, 0, bw, bh);
        }
    },

    // 1 ready, 0 still decoding, -1 missing; width and height go to out.
    qb_video_sprite: function(id, path, out) {
        const v = Module.qbVideo;
        const p = UTF8ToString(path);
        if (!v.decoded.has(p)) v.decode(p);
        const d = v.decoded.get(p);
        const size = d !== null && /\.svg$/i.test(p) ? v.declared(p) : null;
        if (d === undefined && size) {
            // Drawn once the browser has decoded it (qb_video_draw_sprite looks again).
            v.sprites[id] = {later: p};
            HEAP32[out >> 2] = size.width;
            HEAP32[(out >> 2) + 1] = size.height;
            return 1;
        }
        if (d === undefined) return 0;
        if (d === null) return -1;
        v.sprites[id] = d;
        HEAP32[out >> 2] = size ? size.width : d.width;
        HEAP32[(out >> 2) + 1] = size ? size.height : d.height;
        return 1;
    },

    qb_video_draw_sprite: function(id, cx, cy, w, h, degrees, r, g, b, a) {
        const v = Module.qbVideo, ctx = v.ctx;
        let s = v.sprites[id];
        if (s && s.later) {
            const d = v.decoded.get(s.later);
            if (!d) return;  // still decoding, or undecodable
            s = v.sprites[id] = d;
        }
        if (!s) return;
        const aw = Math.abs(w), ah = Math.abs(h);
        let source = s.image, key = id;
        if (s.svg) {
            // Rasters come in 8-pixel steps. While a sprite's size keeps changing (a panel that grows) the raster it
            // has is drawn scaled as long as it is at most 2 times larger or 1.25 times smaller than wanted, and a new
            // one is made a quarter larger than needed, so that an animation makes a raster per octave or so rather
            // than one every few frames; three frames after it rests it gets its own size again.
            const fine = (px) => Math.min(Math.ceil(Math.min(Math.max(Math.ceil(px), 1), 4096) / 8) * 8, 4096);
            let bw = fine(aw), bh = fine(ah);
            if (s.size !== bw * 8192 + bh) {
                s.size = bw * 8192 + bh;
                s.resized = v.frame;
            }
            const moving = v.frame - s.resized < 3, kept = s.kept;
            const fits = (have, want) => have <= want * 2 && have * 1.25 >= want;
            if (moving && kept && fits(kept.width, bw) && fits(kept.height, bh)) {
                key = kept.key;
                source = kept.surface;
            } else {
                if (moving) {
                    bw = fine(aw * 1.25);
                    bh = fine(ah * 1.25);
                }
                key = id + ':' + bw + 'x' + bh;
                source = v.raster(key, bw, bh, (c, cw, ch) => c.drawImage(s.image, 0, 0, cw, ch));
                s.kept = {key: key, surface: source, width: bw, height: bh};
            }
        }
        if (r < 1 || g < 1 || b < 1) {
            const colour = 'rgb(' + Math.round(r * 255) + ',' + Math.round(g * 255) + ',' + Math.round(b * 255) + ')';
            const plain = source;
            source = v.raster(key + '*' + colour, plain.width, plain.height, (c, cw, ch) => {
                c.drawImage(plain, 0, 0);
                c.globalCompositeOperation = 'multiply';
                c.fillStyle = colour;
                c.fillRect(0, 0, cw, ch);
                c.globalCompositeOperation = 'destination-in';
                c.drawImage(plain, 0, 0);
            });
        }
        v.setAlpha(a);
        // Most sprites are neither turned nor mirrored: drawn at their place without a transform of their own.
        if (degrees === 0 && w > 0 && h > 0) {
            v.identity();
            ctx.drawImage(source, cx - aw / 2, cy - ah / 2, aw, ah);
            return;
        }
        ctx.setTransform(1, 0, 0, 1, cx, cy);
        v.transformed = true;
        if (degrees !== 0) ctx.rotate(-degrees * Math.PI / 180);
        if (w < 0 || h < 0) ctx.scale(w < 0 ? -1 : 1, h < 0 ? -1 : 1);
        ctx.drawImage(source, -aw / 2, -ah / 2, aw, ah);
    },

    qb_video_draw_rect: function(cx, cy, w, h, degrees, r, g, b, a) {
        const v = Module.qbVideo, ctx = v.ctx;
        const aw = Math.abs(w), ah = Math.abs(h);
        v.setAlpha(1);
        v.setFill('rgba(' + Math.round(r * 255) + ',' + Math.round(g * 255) + ',' + Math.round(b * 255) + ',' + a + ')');
        if (degrees === 0) {
            v.identity();
            ctx.fillRect(cx - aw / 2, cy - ah / 2, aw, ah);
            return;
        }
        ctx.setTransform(1, 0, 0, 1, cx, cy);
        v.transformed = true;
        ctx.rotate(-degrees * Math.PI / 180);
        ctx.fillRect(-aw / 2, -ah / 2, aw, ah);
    },

    qb_video_read: function(width, height, out) {
        const v = Module.qbVideo;
        const data = v.ctx.getImageData(0, 0, width, height).data;
        for (let i = 0, n = width * height; i < n; ++i) {
            const p = i * 4;
            HEAPU32[(out >> 2) + i] = ((data[p] << 24) | (data[p + 1] << 16) | (data[p + 2] << 8) | data[p + 3]) >>> 0;
        }
    },

    qb_video_save_png: function(file) {
        const v = Module.qbVideo;
        try {
            const url = v.canvas.toDataURL('image/png');
            const text = atob(url.substring(url.indexOf(',') + 1));
            const bytes = new Uint8Array(text.length);
            for (let i = 0; i < text.length; ++i)
                bytes[i] = text.charCodeAt(i);
            FS.writeFile(UTF8ToString(file), bytes);
            return 1;
        } catch (e) {
            return 0;
        }
    },
});
