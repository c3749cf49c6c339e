// The page side of WebTextEntry (linked with --js-library). Destructuring is avoided: emscripten 3.1.6's optimiser
// mangles it.
mergeInto(LibraryManager.library, {
    qb_entry_init: function() {
        const input = document.createElement('input');
        input.type = 'text';
        input.id = 'entry';
        input.autocomplete = 'off';
        input.spellcheck = false;
        input.setAttribute('autocapitalize', 'words');
        input.setAttribute('enterkeyhint', 'done');
        input.setAttribute('aria-label', 'Your name');
        document.body.appendChild(input);
        // Kinds: 1 focus, 2 text, 3 submit, 4 leave.
        const e = Module.qbEntry = {input: input, edits: [], composing: false, shown: false};
        const text = () => e.edits.push([2, input.value]);
        e.listeners = [
            ['focus', () => e.edits.push([1, ''])],
            ['blur', () => e.edits.push([4, ''])],
            ['compositionstart', () => {
                 e.composing = true;
             }],
            ['compositionend', () => {
                 e.composing = false;
                 text();
             }],
            ['input', text],
            [
                'keydown',
                (ev) => {
                    // The field's keys are not the game's (Backspace, Space and the arrows steer it otherwise).
                    ev.stopPropagation();
                    if (ev.key === 'Enter' && !ev.isComposing) {
                        ev.preventDefault();
                        text();
                        e.edits.push([3, '']);
                        input.blur();
                    }
                }
            ],
            ['keyup', (ev) => ev.stopPropagation()],
        ];
        for (const l of e.listeners)
            input.addEventListener(l[0], l[1]);
    },

    qb_entry_close: function() {
        const e = Module.qbEntry;
        if (!e) return;
        for (const l of e.listeners)
            e.input.removeEventListener(l[0], l[1]);
        e.input.remove();
        Module.qbEntry = null;
    },

    // The field's box in canvas pixels; its text is what the game kept of the input's (a refused letter, the limit).
    qb_entry_place: function(shown, x, y, width, height, text, focused) {
        const e = Module.qbEntry, input = e.input;
        if (!shown) {
            if (e.shown) {
                if (document.activeElement === input) input.blur();
                input.style.display = 'none';
                e.shown = false;
            }
            return;
        }
        const canvas = Module.qbVideo.canvas;
        const r = canvas.getBoundingClientRect();
        const kx = r.width / canvas.width, ky = r.height / canvas.height;
        const style = input.style;
        style.display = 'block';
        style.left = r.left + x * kx + 'px';
        style.top = r.top + y * ky + 'px';
        style.width = width * kx + 'px';
        style.height = height * ky + 'px';
        e.shown = true;
        const kept = UTF8ToString(text);
        if (!e.composing && e.edits.length === 0 && input.value !== kept) input.value = kept;
    },

    // The oldest edit's kind (0: none left) with its text written to out.
    qb_entry_take: function(out, capacity) {
        const e = Module.qbEntry;
        if (!e || e.edits.length === 0) return 0;
        const edit = e.edits.shift();
        stringToUTF8(edit[1], out, capacity);
        return edit[0];
    },
});
