// The page's side of the browser backend (ui/web/web_backend.cpp), linked in as an Emscripten
// library: the canvas and its size in device pixels, pixels put on it, its keys and what it
// says to assistive technology, the system colours, the tab's title and icon, and the message
// dialog.
mergeInto(LibraryManager.library, {
  // RGBA pixels in the module's memory as an ImageData, without a copy. Made anew each time:
  // a grown memory leaves older views detached.
  $tplotImage: function(pixels, width, height) {
    return new ImageData(new Uint8ClampedArray(HEAPU8.buffer, pixels, width * height * 4), width, height);
  },

  $tplotCanvas: function() {
    return document.getElementById('canvas');
  },

  // Opaque: what the program puts there is what shows, never blended with the page.
  $tplotContext__deps: ['$tplotCanvas'],
  $tplotContext: function() {
    return tplotCanvas().getContext('2d', {alpha: false});
  },

  // The canvas's size as laid out now into out[0..2]: its CSS width and height, and
  // devicePixelRatio; the program makes its device size of them (ui/web/page_size.h). 0 when
  // the page has no canvas.
  tplot_page_open__deps: ['$tplotCanvas'],
  tplot_page_open: function(caption, out) {
    document.title = UTF8ToString(caption);
    var canvas = tplotCanvas();
    if (!canvas) return 0;
    canvas.setAttribute('aria-label', document.title);
    var box = canvas.getBoundingClientRect();
    var i = out >> 3;
    HEAPF64[i] = box.width;
    HEAPF64[i + 1] = box.height;
    HEAPF64[i + 2] = devicePixelRatio;
    return 1;
  },

  // Each new size of the canvas goes to tplot_web_resized (its CSS size, devicePixelRatio and
  // the device pixels the browser counts it covers, 0 where it does not say), from the
  // ResizeObserver and from a change of devicePixelRatio (another screen, the browser's zoom,
  // emulation), which it may not see, and which the program takes as a new scale. Enter and Space on the canvas go to tplot_web_key_click, as a button takes them: Enter
  // as it is pressed, Space as it is released.
  tplot_page_observe_size__deps: ['$tplotCanvas'],
  tplot_page_observe_size: function() {
    var canvas = tplotCanvas();
    var device = null;
    function report(css) {
      _tplot_web_resized(css.inlineSize, css.blockSize, devicePixelRatio, device ? device.inlineSize : 0,
                         device ? device.blockSize : 0);
    }
    var observer = new ResizeObserver(function(entries) {
      var entry = entries[entries.length - 1];
      device = entry.devicePixelContentBoxSize ? entry.devicePixelContentBoxSize[0] : null;
      report(entry.contentBoxSize[0]);
    });
    try {
      observer.observe(canvas, {box: 'device-pixel-content-box'});
    } catch (e) {
      // A browser without that box: the content box, whose changes are the CSS size's.
      observer.observe(canvas);
    }
    // A new ratio: the device box, if any, is the old one's until the observer says otherwise.
    var ratio = devicePixelRatio;
    function ratioChanged() {
      if (devicePixelRatio == ratio) return;
      ratio = devicePixelRatio;
      device = null;
      var box = canvas.getBoundingClientRect();
      report({inlineSize: box.width, blockSize: box.height});
    }
    (function followRatio() {
      matchMedia('(resolution: ' + devicePixelRatio + 'dppx)').addEventListener('change', function() {
        ratioChanged();
        followRatio();
      }, {once: true});
    })();
    // Chromium's emulation changes the ratio with no event at all: a press asks before it
    // reaches the program, so that what it draws is for the ratio in force.
    canvas.addEventListener('pointerdown', ratioChanged);
    canvas.addEventListener('keydown', ratioChanged);
    canvas.addEventListener('keydown', function(e) {
      // Neither scrolls, nor reaches the dialog's button that the key may open.
      if (e.key == ' ' || e.key == 'Enter') e.preventDefault();
      if (e.key == 'Enter' && !e.repeat) _tplot_web_key_click();
    });
    canvas.addEventListener('keyup', function(e) {
      if (e.key == ' ') _tplot_web_key_click();
    });
  },

  // Whether the browser makes a canvas of width x height pixels. Every browser makes one of
  // 2^24 pixels with no side over 16384; a larger one is tried first on a canvas of its own,
  // since one the browser cannot make reads back empty (and in chromium stays broken when
  // shrunk again). The last answer is kept: a failing size is asked at every frame.
  $tplotCanMake: function(width, height) {
    if (width <= 16384 && height <= 16384 && width * height <= 1 << 24) return true;
    var last = tplotCanMake.last;
    if (last && last[0] == width && last[1] == height) return last[2];
    var probe = document.createElement('canvas');
    probe.width = width;
    probe.height = height;
    var fits = false;
    try {
      var context = probe.getContext('2d', {alpha: false});
      context.fillRect(width - 1, height - 1, 1, 1);
      fits = context.getImageData(width - 1, height - 1, 1, 1).data[3] == 255;
    } catch (e) {
      // Refused outright.
    }
    probe.width = probe.height = 0;
    tplotCanMake.last = [width, height, fits];
    return fits;
  },

  // Gives the canvas's pixels this size; a change clears them, so the caller paints them all.
  // 0, and the canvas left as it was, when the browser cannot make a canvas that large.
  tplot_page_size__deps: ['$tplotCanvas', '$tplotCanMake'],
  tplot_page_size: function(width, height) {
    var canvas = tplotCanvas();
    if (canvas.width == width && canvas.height == height) return 1;
    if (!tplotCanMake(width, height)) return 0;
    canvas.width = width;
    canvas.height = height;
    return 1;
  },

  tplot_page_fill__deps: ['$tplotContext'],
  tplot_page_fill: function(left, top, width, height, rgb) {
    var context = tplotContext();
    context.fillStyle = 'rgb(' + (rgb >> 16 & 255) + ',' + (rgb >> 8 & 255) + ',' + (rgb & 255) + ')';
    context.fillRect(left, top, width, height);
  },

  tplot_page_put__deps: ['$tplotContext', '$tplotImage'],
  tplot_page_put: function(pixels, width, height, left, top) {
    tplotContext().putImageData(tplotImage(pixels, width, height), left, top);
  },

  // The tab's icon, from RGBA pixels.
  tplot_page_icon__deps: ['$tplotImage'],
  tplot_page_icon: function(pixels, width, height) {
    var canvas = document.createElement('canvas');
    canvas.width = width;
    canvas.height = height;
    canvas.getContext('2d').putImageData(tplotImage(pixels, width, height), 0, 0);
    var link = document.querySelector('link[rel~="icon"]');
    if (!link) {
      link = document.createElement('link');
      link.rel = 'icon';
      document.head.appendChild(link);
    }
    link.href = canvas.toDataURL();
  },

  // A CSS system colour (ButtonFace, say) as the browser computes it, 0xRRGGBB; -1 when it
  // has none by that name.
  tplot_page_system_colour: function(name) {
    var probe = document.createElement('span');
    probe.style.color = UTF8ToString(name);
    if (!probe.style.color) return -1;
    probe.style.display = 'none';
    document.body.appendChild(probe);
    var rgb = getComputedStyle(probe).color.match(/\d+/g);
    probe.remove();
    if (!rgb || rgb.length < 3) return -1;
    return (rgb[0] << 16) | (rgb[1] << 8) | rgb[2];
  },

  // Shows the modal dialog with the title and text and returns at once; tplot_web_message_closed
  // follows when the user closes it. 0 when the page has no dialog to show.
  // The modal dialog takes the focus (its button) and gives it back to the canvas.
  tplot_page_show_message__deps: ['$tplotCanvas'],
  tplot_page_show_message: function(title, text) {
    var dialog = document.getElementById('message');
    if (!dialog || typeof dialog.showModal != 'function') return 0;
    dialog.querySelector('h1').textContent = UTF8ToString(title);
    dialog.querySelector('p').textContent = UTF8ToString(text);
    if (!dialog.open) {
      dialog.addEventListener('close', function() {
        tplotCanvas().focus();
        _tplot_web_message_closed();
      }, {once: true});
      dialog.showModal();
    }
    return 1;
  },

  // The canvas shows a picture: its description says what was drawn, as the page words it.
  tplot_page_drawn: function() {
    var description = document.getElementById('description');
    if (description && description.dataset.drawn) description.textContent = description.dataset.drawn;
  },
});
