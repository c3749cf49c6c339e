// The page side of WebInput (linked with --js-library). Destructuring is avoided: emscripten 3.1.6's optimiser mangles
// it.
mergeInto(LibraryManager.library, {
    qb_input_init: function() {
        const canvas = document.getElementById('canvas');
        const input = Module.qbInput = {queue: [], pointer: null};
        const keys = {
            ArrowUp: 0,
            ArrowDown: 1,
            ArrowLeft: 2,
            ArrowRight: 3,
            KeyW: 4,
            KeyA: 5,
            KeyS: 6,
            KeyD: 7,
            Space: 8,
            Escape: 9,
            Backspace: 10,
            Enter: 11,
            NumpadEnter: 11,
        };
        const at = (e) => {
            const r = canvas.getBoundingClientRect();
            return [(e.clientX - r.left) * canvas.width / r.width, (e.clientY - r.top) * canvas.height / r.height];
        };
        const pointer = (kind) => (e) => {
            if (kind === 1) {
                if (input.pointer !== null) return;
                input.pointer = e.pointerId;
                canvas.setPointerCapture(e.pointerId);
            } else if (e.pointerId !== input.pointer) {
                return;
            }
            if (kind >= 3) input.pointer = null;
            e.preventDefault();
            const p = at(e);
            input.queue.push([kind, p[0], p[1]]);
        };
        input.listeners = [
            [canvas, 'pointerdown', pointer(1)],
            [canvas, 'pointermove', pointer(2)],
            [canvas, 'pointerup', pointer(3)],
            [canvas, 'pointercancel', pointer(4)],
            [
                window, 'keydown',
                (e) => {
                    const key = keys[e.code];
                    if (key !== undefined) {
                        e.preventDefault();
                        if (!e.repeat) input.queue.push([5, key, 0]);
                    }
                    if (e.key.length === 1 && !e.ctrlKey && !e.metaKey) {
                        const bytes = new TextEncoder().encode(e.key);
                        for (const b of bytes)
                            input.queue.push([8, b, 0]);
                    }
                }
            ],
            [
                window, 'keyup',
                (e) => {
                    const key = keys[e.code];
                    if (key !== undefined) input.queue.push([6, key, 0]);
                }
            ],
            [window, 'blur', () => input.queue.push([9, 0, 0])],
            [
                document, 'visibilitychange',
                () => {
                    if (document.hidden) input.queue.push([10, 0, 0]);
                }
            ],
            [
                window, 'popstate',
                () => {
                    input.queue.push([7, 0, 0]);
                    history.pushState({quobble: true}, '');
                }
            ],
            // A swipe on the page must never scroll, zoom or open a menu.
            [document, 'touchmove', (e) => e.preventDefault()],
            [document, 'contextmenu', (e) => e.preventDefault()],
        ];
        for (const l of input.listeners)
            l[0].addEventListener(l[1], l[2], {passive: false});
        history.pushState({quobble: true}, '');
    },

    qb_input_close: function() {
        const input = Module.qbInput;
        for (const l of input.listeners)
            l[0].removeEventListener(l[1], l[2]);
    },

    // Moves up to capacity events into out (three doubles each) and returns how many.
    qb_input_take: function(out, capacity) {
        const queue = Module.qbInput.queue;
        const n = Math.min(queue.length, capacity);
        for (let i = 0; i < n; ++i)
            for (let j = 0; j < 3; ++j)
                HEAPF64[(out >> 3) + i * 3 + j] = queue[i][j];
        queue.splice(0, n);
        return n;
    },
});
