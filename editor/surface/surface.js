// The page side of the editing surface: keeps what the browser writes inside the stored vocabulary,
// selects a picture on click, guards paste and drop, and reports keys, command state and changes to
// the program through the "surface" object of the web channel.
(function () {
    'use strict';

    const kAnswerAlt = '###ANSW!###';
    const kPictureTypes = /^data:image\/(png|jpeg|gif|bmp|webp);base64,/i;
    const kAligns = ['left', 'center', 'right'];

    let bridge = null;
    let baseline = '';
    let lastDirty = null;
    let selectedPicture = null;
    let marker = null;
    let pushScheduled = false;
    const pending = new WeakSet();

    function isPicture(node) {
        return !!node && node.nodeType === 1 && node.tagName === 'IMG' && node.getAttribute('alt') !== kAnswerAlt;
    }

    function baseHref() {
        const base = document.querySelector('head > base');
        return base ? base.href : '';
    }

    function isBareName(src) {
        return src !== '' && !/[:\/\\]/.test(src);
    }

    function escapeHtml(text) {
        return String(text).replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;').replace(/"/g, '&quot;');
    }

    // The outline of the selected picture lives outside the body, so it never enters the item's text.
    function showMarker() {
        if (!marker) {
            marker = document.createElement('div');
            marker.setAttribute('contenteditable', 'false');
            marker.style.cssText = 'position:absolute;pointer-events:none;outline:2px dashed #3465a4;display:none';
            document.documentElement.appendChild(marker);
        }
        if (!selectedPicture || !selectedPicture.isConnected) {
            marker.style.display = 'none';
            return;
        }
        const r = selectedPicture.getBoundingClientRect();
        marker.style.left = (r.left + window.scrollX) + 'px';
        marker.style.top = (r.top + window.scrollY) + 'px';
        marker.style.width = r.width + 'px';
        marker.style.height = r.height + 'px';
        marker.style.display = 'block';
    }

    function selectPicture(img) {
        const range = document.createRange();
        range.selectNode(img);
        const selection = window.getSelection();
        selection.removeAllRanges();
        selection.addRange(range);
        selectedPicture = img;
        showMarker();
        schedulePush();
    }

    // The picture stays selected only while the selection is exactly that picture.
    function checkSelectedPicture() {
        if (!selectedPicture)
            return;
        const selection = window.getSelection();
        let still = selectedPicture.isConnected && selection.rangeCount === 1;
        if (still) {
            const range = selection.getRangeAt(0);
            still = range.startContainer === range.endContainer && range.endOffset - range.startOffset === 1
                && range.startContainer.childNodes[range.startOffset] === selectedPicture;
        }
        if (!still) {
            selectedPicture = null;
            showMarker();
        }
    }

    function pictureState(img) {
        if (!img)
            return null;
        const loaded = img.complete && img.naturalWidth > 0;
        const attr = (name) => img.getAttribute(name) || '';
        return {
            SRC: attr('src'),
            ALIGN: attr('align'),
            WIDTH: attr('width') || (loaded ? String(img.width) : ''),
            HEIGHT: attr('height') || (loaded ? String(img.height) : ''),
        };
    }

    function commandState() {
        const commands = {};
        for (const name of bridge.commands) {
            let enabled = false, state = false, value = null;
            try {
                enabled = document.queryCommandEnabled(name);
                state = document.queryCommandState(name);
                value = document.queryCommandValue(name);
            } catch (e) {
                // A command the browser does not know stays disabled.
            }
            // A face with spaces comes back in CSS quotes; the font list holds it bare.
            if (name === 'FontName' && typeof value === 'string')
                value = value.replace(/^(["'])(.*)\1$/, '$2');
            commands[name] = {enabled: enabled, state: state, value: value === '' ? null : value};
        }
        return commands;
    }

    function isDirty() {
        return document.body.outerHTML !== baseline;
    }

    function push() {
        pushScheduled = false;
        if (!bridge)
            return;
        checkSelectedPicture();
        const dirty = isDirty();
        if (dirty !== lastDirty) {
            lastDirty = dirty;
            bridge.setDirty(dirty);
        }
        bridge.updateState({commands: commandState(), picture: pictureState(selectedPicture)});
    }

    function schedulePush() {
        if (!pushScheduled) {
            pushScheduled = true;
            setTimeout(push, 0);
        }
    }

    const kBlocks = ['P', 'TABLE', 'DIV', 'UL', 'OL', 'H1', 'H2', 'H3', 'H4', 'H5', 'H6', 'BLOCKQUOTE', 'PRE'];

    // Wraps the body's loose inline runs into paragraphs once the body has paragraphs: the browser
    // leaves the first line bare when Enter makes the second one.
    function wrapLooseRuns() {
        const children = Array.from(document.body.childNodes);
        if (!children.some((node) => node.nodeType === 1 && kBlocks.includes(node.tagName)))
            return;
        let paragraph = null;
        for (const node of children) {
            if (node.nodeType === 1 && kBlocks.includes(node.tagName)) {
                paragraph = null;
                continue;
            }
            if (node.nodeType === 3 && node.data.trim() === '' && !paragraph)
                continue;
            if (!paragraph) {
                paragraph = document.createElement('p');
                document.body.insertBefore(paragraph, node);
            }
            paragraph.appendChild(node);
        }
    }

    // Alignment written as a style becomes the align attribute of a paragraph, and a block the
    // browser made as a div becomes a paragraph. Moving nodes loses the caret; it is put back.
    function normalize() {
        const selection = window.getSelection();
        const saved = selection.rangeCount > 0
            ? [selection.anchorNode, selection.anchorOffset, selection.focusNode, selection.focusOffset] : null;
        let moved = false;
        for (const div of Array.from(document.body.querySelectorAll('div'))) {
            const p = document.createElement('p');
            for (const a of Array.from(div.attributes))
                p.setAttribute(a.name, a.value);
            while (div.firstChild)
                p.appendChild(div.firstChild);
            div.replaceWith(p);
            moved = true;
        }
        for (const el of Array.from(document.body.querySelectorAll('[style]'))) {
            const align = el.style.textAlign;
            if (align && kAligns.includes(align) && ['P', 'TD', 'TR', 'TABLE'].includes(el.tagName))
                el.setAttribute('align', align);
            el.removeAttribute('style');
        }
        for (const span of Array.from(document.body.querySelectorAll('span'))) {
            while (span.firstChild)
                span.parentNode.insertBefore(span.firstChild, span);
            span.remove();
            moved = true;
        }
        const before = document.body.childNodes.length;
        wrapLooseRuns();
        moved = moved || before !== document.body.childNodes.length;
        if (moved && saved && saved[0] && saved[0].isConnected && saved[2] && saved[2].isConnected) {
            try {
                selection.setBaseAndExtent(saved[0], saved[1], saved[2], saved[3]);
            } catch (e) {
                // The old place no longer exists; the browser's choice stands.
            }
        }
    }

    // Every picture must be a file of the working folder: pictures that arrive as data are saved
    // there under a fresh name, references to anything else are removed and reported.
    function adoptPictures() {
        const base = baseHref();
        for (const img of Array.from(document.body.querySelectorAll('img'))) {
            const src = img.getAttribute('src') || '';
            if (isBareName(src) || pending.has(img) || img.getAttribute('alt') === kAnswerAlt)
                continue;
            if (base && src.startsWith(base) && isBareName(decodeURIComponent(src.substring(base.length)))) {
                img.setAttribute('src', decodeURIComponent(src.substring(base.length)));
            } else if (kPictureTypes.test(src)) {
                pending.add(img);
                bridge.storePicture(src, function (name) {
                    pending.delete(img);
                    if (name)
                        img.setAttribute('src', name);
                    else
                        img.remove();
                    schedulePush();
                });
            } else {
                img.remove();
                bridge.refusePicture(src.substring(0, 200));
            }
        }
    }

    function afterEdit() {
        normalize();
        adoptPictures();
        schedulePush();
    }

    function insertFiles(files) {
        for (const file of Array.from(files)) {
            if (!/^image\/(png|jpeg|gif|bmp|webp)$/i.test(file.type)) {
                bridge.refusePicture(file.name);
                continue;
            }
            const reader = new FileReader();
            reader.onload = function () {
                insertHtml('<img src="' + escapeHtml(reader.result) + '">');
            };
            reader.readAsDataURL(file);
        }
    }

    function onKeyDown(event) {
        const key = event.keyCode;
        if (event.ctrlKey && (key === 78 || key === 83))
            event.preventDefault();
        bridge.keyDown(key, event.shiftKey, event.altKey, event.ctrlKey);
    }

    function onPaste(event) {
        const data = event.clipboardData;
        if (data && data.files && data.files.length > 0) {
            event.preventDefault();
            insertFiles(data.files);
        }
    }

    function onDrop(event) {
        const data = event.dataTransfer;
        if (!data || !data.files || data.files.length === 0)
            return;
        event.preventDefault();
        const range = document.caretRangeFromPoint(event.clientX, event.clientY);
        if (range) {
            const selection = window.getSelection();
            selection.removeAllRanges();
            selection.addRange(range);
        }
        insertFiles(data.files);
    }

    function onMouseDown(event) {
        if (isPicture(event.target)) {
            event.preventDefault();
            selectPicture(event.target);
        }
    }

    // Put in by hand, not by the browser's insertHTML: that drops a face it deems redundant and
    // moves a picture out of the paragraph it was put into.
    function insertHtml(html) {
        const selection = window.getSelection();
        let range;
        if (selectedPicture && selectedPicture.isConnected) {
            range = document.createRange();
            range.selectNode(selectedPicture);
        } else if (selection.rangeCount > 0 && document.body.contains(selection.getRangeAt(0).commonAncestorContainer)) {
            range = selection.getRangeAt(0);
        } else {
            range = document.createRange();
            range.selectNodeContents(document.body);
            range.collapse(false);
        }
        selectedPicture = null;
        showMarker();
        range.deleteContents();
        const fragment = range.createContextualFragment(html);
        const last = fragment.lastChild;
        range.insertNode(fragment);
        if (last) {
            range.setStartAfter(last);
            range.collapse(true);
            selection.removeAllRanges();
            selection.addRange(range);
        }
        afterEdit();
        return last;
    }

    // The symbol inserted last: text typed right behind it belongs beside it, not in its font, which the
    // browser would otherwise carry on, unless a face was applied for further typing since.
    let symbolElement = null;

    // Whether the caret stands right behind `element`: after it, or at the end of its last text.
    function caretBehind(element) {
        const selection = window.getSelection();
        if (!element || !element.isConnected || selection.rangeCount === 0 || !selection.isCollapsed)
            return false;
        const range = selection.getRangeAt(0);
        const container = range.startContainer;
        if (container === element.parentNode)
            return range.startOffset === Array.prototype.indexOf.call(container.childNodes, element) + 1;
        const text = element.lastChild;
        return container === text && text.nodeType === Node.TEXT_NODE && range.startOffset === text.length;
    }

    function onBeforeInput(event) {
        const symbol = symbolElement;
        if (!symbol || event.inputType !== 'insertText' || !event.data)
            return;
        symbolElement = null;
        if (!caretBehind(symbol))
            return;
        event.preventDefault();
        // A space at the end of a line would collapse and take the caret back into the symbol.
        const text = document.createTextNode(event.data.replace(/ $/, '\u00A0'));
        symbol.after(text);
        const range = document.createRange();
        range.setStart(text, text.length);
        range.collapse(true);
        const selection = window.getSelection();
        selection.removeAllRanges();
        selection.addRange(range);
        afterEdit();
    }

    // The calls of the program. Each returns at once; the state follows through the channel.
    window.zelmora = {
        load(html) {
            document.body.innerHTML = html;
            selectedPicture = null;
            showMarker();
            normalize();
            return this.takeBaseline();
        },
        takeBaseline() {
            baseline = document.body.outerHTML;
            lastDirty = null;
            push();
            return baseline;
        },
        isDirty() {
            return isDirty();
        },
        exec(name, value) {
            // A face chosen for further typing decides where that text goes.
            if (name === 'FontName' && value)
                symbolElement = null;
            const done = value === null ? document.execCommand(name, false) : document.execCommand(name, false, value);
            afterEdit();
            return done;
        },
        insertPicture(name, align) {
            let html = '<img src="' + escapeHtml(name) + '"';
            if (align)
                html += ' align="' + escapeHtml(align) + '"';
            insertHtml(html + '>');
        },
        insertSymbol(symbol, face) {
            symbolElement = insertHtml('<font face="' + escapeHtml(face) + '">' + escapeHtml(symbol) + '</font>');
        },
        selectPicture(index) {
            const img = document.body.querySelectorAll('img')[index];
            if (isPicture(img))
                selectPicture(img);
        },
        selectedPicture() {
            checkSelectedPicture();
            return pictureState(selectedPicture);
        },
        // A size that is not known is never written: a width or height of 0 hides the picture.
        setPictureAttribute(name, value) {
            if (!selectedPicture)
                return null;
            const lower = name.toLowerCase();
            const zeroSize = (lower === 'width' || lower === 'height') && !(parseInt(value, 10) > 0);
            if (value === '' || zeroSize)
                selectedPicture.removeAttribute(lower);
            else
                selectedPicture.setAttribute(lower, value);
            showMarker();
            afterEdit();
            return pictureState(selectedPicture);
        },
        // Every picture of the body, in document order, as the picture rules read it.
        pictures() {
            return Array.from(document.body.querySelectorAll('img')).map(pictureState);
        },
        // [index, name, value] for each change; an empty value removes the attribute.
        setPicturesAttributes(changes) {
            const images = document.body.querySelectorAll('img');
            for (const [index, name, value] of changes) {
                const img = images[index];
                if (!img)
                    continue;
                if (value === '')
                    img.removeAttribute(name.toLowerCase());
                else
                    img.setAttribute(name.toLowerCase(), value);
            }
            schedulePush();
        },
        bodyHtml() {
            return document.body.outerHTML;
        },
        focus() {
            window.focus();
            document.body.focus();
        },
    };

    function start(channel) {
        bridge = channel.objects.surface;
        document.designMode = 'on';
        document.execCommand('styleWithCSS', false, false);
        document.execCommand('defaultParagraphSeparator', false, 'p');
        document.addEventListener('keydown', onKeyDown, true);
        document.addEventListener('paste', onPaste, true);
        document.addEventListener('drop', onDrop, true);
        document.addEventListener('mousedown', onMouseDown, true);
        document.addEventListener('beforeinput', onBeforeInput, true);
        document.addEventListener('input', afterEdit);
        document.addEventListener('selectionchange', schedulePush);
        window.addEventListener('resize', showMarker);
        window.addEventListener('load', schedulePush, true);
        baseline = document.body.outerHTML;
        bridge.ready();
    }

    new QWebChannel(qt.webChannelTransport, function (channel) {
        if (document.body)
            start(channel);
        else
            document.addEventListener('DOMContentLoaded', () => start(channel));
    });
})();
