// The page's side of the browser backend (ui/web/web_backend.cpp), linked in as an Emscripten
// library: the canvas and its size in device pixels, pixels put on it, the system colours,
// the tab's title and icon, and the message dialog.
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

  // The canvas's size as laid out now into out[0..3]: device width and height, CSS width and
  // height. 0 when the page has no canvas.
  tplot_page_open__deps: ['$tplotCanvas'],
  tplot_page_open: function(caption, out) {
    document.title = UTF8ToString(caption);
    var canvas = tplotCanvas();
    if (!canvas) return 0;
    var box = canvas.getBoundingClientRect();
    var i = out >> 3;
    HEAPF64[i] = Math.round(box.width * devicePixelRatio);
    HEAPF64[i + 1] = Math.round(box.height * devicePixelRatio);
    HEAPF64[i + 2] = box.width;
    HEAPF64[i + 3] = box.height;
    return 1;
  },

  // Each new size of the canvas goes to tplot_web_resized: in device pixels exactly where the
  // browser says them (devicePixelContentBoxSize), else the CSS size times the ratio.
  tplot_page_observe_size__deps: ['$tplotCanvas'],
  tplot_page_observe_size: function() {
    var observer = new ResizeObserver(function(entries) {
      var entry = entries[entries.length - 1];
      var css = entry.contentBoxSize[0];
      var device = entry.devicePixelContentBoxSize && entry.devicePixelContentBoxSize[0];
      var width = device ? device.inlineSize : Math.round(css.inlineSize * devicePixelRatio);
      var height = device ? device.blockSize : Math.round(css.blockSize * devicePixelRatio);
      _tplot_web_resized(width, height, css.inlineSize, css.blockSize);
    });
    try {
      observer.observe(tplotCanvas(), {box: 'device-pixel-content-box'});
    } catch (e) {
      // A browser without that box: the content box, whose changes are the CSS size's.
      observer.observe(tplotCanvas());
    }
  },

  // Gives the canvas's pixels this size; a change clears them, so the caller paints them all.
  tplot_page_size__deps: ['$tplotCanvas'],
  tplot_page_size: function(width, height) {
    var canvas = tplotCanvas();
    if (canvas.width != width) canvas.width = width;
    if (canvas.height != height) canvas.height = height;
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
  tplot_page_show_message: function(title, text) {
    var dialog = document.getElementById('message');
    if (!dialog || typeof dialog.showModal != 'function') return 0;
    dialog.querySelector('h1').textContent = UTF8ToString(title);
    dialog.querySelector('p').textContent = UTF8ToString(text);
    if (!dialog.open) {
      dialog.addEventListener('close', function() { _tplot_web_message_closed(); }, {once: true});
      dialog.showModal();
    }
    return 1;
  },
});
