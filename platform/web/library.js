// The page's side of the browser backend: canvas, input queue, WebAudio beep, clock, lasting storage.
mergeInto(LibraryManager.library, {
  $korvaneWeb: {
    events: [],
    ctrl: false,
    audio: null,
    image: null,
    syncing: false,
    syncAgain: false,
    syncTimer: 0,
    // The keys the program knows beyond plain characters: the PC's extended scan codes.
    extended: {ArrowUp: 72, ArrowDown: 80, ArrowLeft: 75, ArrowRight: 77, Delete: 83, Home: 71, End: 79,
               PageUp: 73, PageDown: 81, Insert: 82},
    control: {Escape: 27, Enter: 13, Backspace: 8, Tab: 9},
    canvas: function() { return Module['canvas'] || document.getElementById('screen'); },
    wake: null,     // ends the program's idle sleep early: input has come
    dragging: false,      // a button went down on the screen and is held: the pointer follows it off
    pointerInside: false, // the last move the page saw was over the screen
    // Goes on with the program after a sleep.  When it then ends (QU, a replay's end), the runtime
    // unwinds with an ExitStatus from here, where no caller would catch it: that is the end, no error.
    resume: function(wakeUp) {
      try {
        wakeUp();
      } catch (e) {
        if (!(e instanceof ExitStatus)) throw e;
      }
    },
    unsaved: false, // the drawing has work not yet saved
    push: function(kind, a, b) {
      korvaneWeb.events.push([kind, a | 0, b | 0]);
      if (korvaneWeb.wake) korvaneWeb.wake();
    },
    // The screen pixel under a page position; outside the canvas the nearest edge pixel, as a DOS
    // mouse driver pins the pointer at the screen's edge.
    screenPoint: function(event) {
      var c = korvaneWeb.canvas();
      var r = c.getBoundingClientRect();
      var sw = korvaneWeb.screenWidth, sh = korvaneWeb.screenHeight;
      var x = Math.floor((event.clientX - r.left) * sw / Math.max(1, r.width));
      var y = Math.floor((event.clientY - r.top) * sh / Math.max(1, r.height));
      return [Math.min(Math.max(x, 0), sw - 1), Math.min(Math.max(y, 0), sh - 1)];
    },
    screenWidth: 640,
    screenHeight: 480,
    belowMenuBar: 16,  // the first screen row on which the program's menu bar closes again
    screen: null,   // the screen at one canvas pixel a screen pixel
    factor: 1,      // the page's canvas holds the screen enlarged this many times
    // Shows the screen on the page's canvas, enlarged by a whole factor without smoothing; the page
    // then scales that to its size, so every screen pixel keeps an even block and only its edges blend.
    show: function() {
      var c = korvaneWeb.canvas(), s = korvaneWeb.screen;
      if (!s) return;
      var f = Math.max(1, Module['screenFactor'] || 1);
      if (c.width !== s.width * f || c.height !== s.height * f) {
        c.width = s.width * f;
        c.height = s.height * f;
      }
      var g = c.getContext('2d');
      g.imageSmoothingEnabled = false;
      g.drawImage(s, 0, 0, c.width, c.height);
    },
    // Whether a key belongs to the page's own controls (a file name being typed), not the program.
    forPage: function(event) {
      var t = event.target;
      return t && (t.tagName === 'INPUT' || t.tagName === 'SELECT' || t.tagName === 'TEXTAREA' || t.tagName === 'BUTTON');
    },
    waiting: [],
    // Copies the files to IndexedDB, one copy at a time: changes made meanwhile are taken by one more,
    // and `done` runs once a copy that began after the call has finished.
    sync: function(done) {
      if (done) korvaneWeb.waiting.push(done);
      if (korvaneWeb.syncing) { korvaneWeb.syncAgain = true; return; }
      korvaneWeb.syncing = true;
      var callbacks = korvaneWeb.waiting;
      korvaneWeb.waiting = [];
      FS.syncfs(false, function(err) {
        korvaneWeb.syncing = false;
        if (err && Module['onStorageError']) Module['onStorageError'](err);
        if (Module['onFilesChanged']) Module['onFilesChanged']();
        callbacks.forEach(function(f) { f(err); });
        if (korvaneWeb.syncAgain || korvaneWeb.waiting.length) { korvaneWeb.syncAgain = false; korvaneWeb.sync(); }
      });
    }
  },

  $korvaneWeb__postset: 'Module["korvaneWeb"] = korvaneWeb;',

  korvaneWebInstallInput__deps: ['$korvaneWeb'],
  korvaneWebInstallInput: function() {
    var c = korvaneWeb.canvas();
    c.style.cursor = 'none';  // the program draws its own crosshair and arrow
    c.addEventListener('contextmenu', function(e) { e.preventDefault(); });
    var over = function(e) {
      var r = c.getBoundingClientRect();
      return e.clientX >= r.left && e.clientX < r.right && e.clientY >= r.top && e.clientY < r.bottom;
    };
    var buttons = function(e) {
      if (e.type === 'mousedown' && e.target !== c) return;
      // A button let go over the page's bar after a press there (Download, Upload) is none of the
      // program's business: its pointer stays where it was.
      if (korvaneWeb.dragging || over(e)) {
        var p = korvaneWeb.screenPoint(e);
        korvaneWeb.push(1, p[0], p[1]);
      }
      // The page and the PC number the buttons alike: 1 left, 2 right, 4 middle.
      korvaneWeb.push(2, e.buttons & 7, 0);
      korvaneWeb.dragging = e.type === 'mousedown' || (korvaneWeb.dragging && (e.buttons & 7) !== 0);
      if (e.target === c) e.preventDefault();
    };
    // Off the screen the pointer is the page's, unless a press on the screen drags it there (the
    // program's pointer then stays at the nearest edge, as a DOS mouse driver pins it).  The bar is
    // above the screen, and the screen's top rows open the program's menu bar: a pointer that leaves
    // over the top edge, for the page's bar, is put down below them, so that the menu bar goes dark.
    window.addEventListener('mousemove', function(e) {
      if (korvaneWeb.dragging || over(e)) {
        var p = korvaneWeb.screenPoint(e);
        korvaneWeb.push(1, p[0], p[1]);
        korvaneWeb.pointerInside = true;
        return;
      }
      if (!korvaneWeb.pointerInside) return;
      korvaneWeb.pointerInside = false;
      if (e.clientY < c.getBoundingClientRect().top) {
        var q = korvaneWeb.screenPoint(e);
        korvaneWeb.push(1, q[0], korvaneWeb.belowMenuBar);
      }
    });
    c.addEventListener('mousedown', function(e) { c.focus(); buttons(e); });
    window.addEventListener('mouseup', buttons);
    // The wheel zooms the drawing, not the page.
    c.addEventListener('wheel', function(e) {
      e.preventDefault();
      if (e.deltaY !== 0) korvaneWeb.push(7, e.deltaY < 0 ? 1 : -1, 0);
    }, {passive: false});
    window.addEventListener('keydown', function(e) {
      if (korvaneWeb.forPage(e)) return;
      if (e.key === 'Control') { korvaneWeb.ctrl = true; korvaneWeb.push(6, 1, 0); return; }
      var k = e.key;
      // Ctrl+Z and Ctrl+Y come as the DOS keyboard gave them, the bytes 26 and 25: undo and redo.
      // Ctrl+Shift+Z redoes too.  (AltGr is Ctrl+Alt: left alone.)
      if (e.ctrlKey && !e.altKey && !e.metaKey && (k === 'z' || k === 'Z' || k === 'y' || k === 'Y')) {
        korvaneWeb.push(3, (k === 'z' || k === 'Z') && !e.shiftKey ? 26 : 25, 0);
        e.preventDefault();
        return;
      }
      if (korvaneWeb.control[k] !== undefined) korvaneWeb.push(3, korvaneWeb.control[k], 0);
      else if (korvaneWeb.extended[k] !== undefined) korvaneWeb.push(4, korvaneWeb.extended[k], 0);
      else if (/^F([1-9]|10)$/.test(k)) korvaneWeb.push(5, parseInt(k.substring(1), 10), 0);
      else if (k.length === 1 && !e.ctrlKey && !e.metaKey && !e.altKey && k.charCodeAt(0) >= 32 && k.charCodeAt(0) <= 126)
        korvaneWeb.push(3, k.charCodeAt(0), 0);
      else return;  // the browser's own keys (F11, F12, Ctrl+Tab) stay the browser's
      e.preventDefault();
    });
    window.addEventListener('keyup', function(e) {
      if (e.key === 'Control') { korvaneWeb.ctrl = false; korvaneWeb.push(6, 0, 0); }
    });
    // A Ctrl or a button held when the page loses focus is never seen let go.
    window.addEventListener('blur', function() {
      if (korvaneWeb.ctrl) { korvaneWeb.ctrl = false; korvaneWeb.push(6, 0, 0); }
      korvaneWeb.push(2, 0, 0);
      korvaneWeb.dragging = false;
    });
    // Closing or reloading the page with unsaved work asks first, as QU does.
    window.addEventListener('beforeunload', function(e) {
      if (!korvaneWeb.unsaved) return;
      e.preventDefault();
      e.returnValue = '';
    });
    c.tabIndex = 0;
    c.focus();
  },

  korvaneWebUnsaved__deps: ['$korvaneWeb'],
  korvaneWebUnsaved: function(unsaved) { korvaneWeb.unsaved = unsaved !== 0; },

  korvaneWebPresent__deps: ['$korvaneWeb'],
  korvaneWebPresent: function(rgba, width, height) {
    var s = korvaneWeb.screen;
    if (!s || s.width !== width || s.height !== height) {
      s = korvaneWeb.screen = document.createElement('canvas');
      s.width = width;
      s.height = height;
      korvaneWeb.screenWidth = width;
      korvaneWeb.screenHeight = height;
      korvaneWeb.image = s.getContext('2d').createImageData(width, height);
      if (Module['onScreenSize']) Module['onScreenSize'](width, height);
    }
    korvaneWeb.image.data.set(HEAPU8.subarray(rgba, rgba + width * height * 4));
    s.getContext('2d').putImageData(korvaneWeb.image, 0, 0);
    korvaneWeb.show();
  },

  // The program's idle sleep: the page runs meanwhile, and the first input ends the sleep at once,
  // so a long sleep costs no response time.
  korvaneWebSleep__deps: ['$korvaneWeb'],
  korvaneWebSleep: function(milliseconds) {
    return Asyncify.handleSleep(function(wakeUp) {
      if (korvaneWeb.events.length) { setTimeout(function() { korvaneWeb.resume(wakeUp); }, 0); return; }
      var done = false;
      var timer = 0;
      var finish = function() {
        if (done) return;
        done = true;
        clearTimeout(timer);
        korvaneWeb.wake = null;
        korvaneWeb.resume(wakeUp);
      };
      korvaneWeb.wake = finish;
      timer = setTimeout(finish, milliseconds);
    });
  },

  korvaneWebNextEvent__deps: ['$korvaneWeb'],
  korvaneWebNextEvent: function(values) {
    var e = korvaneWeb.events.shift();
    if (!e) return 0;
    HEAP32[values >> 2] = e[1];
    HEAP32[(values >> 2) + 1] = e[2];
    return e[0];
  },

  korvaneWebTone__deps: ['$korvaneWeb'],
  korvaneWebTone: function(frequency, milliseconds) {
    try {
      if (!korvaneWeb.audio) korvaneWeb.audio = new (window.AudioContext || window.webkitAudioContext)();
      var a = korvaneWeb.audio;
      if (a.state === 'suspended') a.resume();
      var o = a.createOscillator(), g = a.createGain();
      o.type = 'square';  // the PC speaker's sound
      o.frequency.value = Math.max(20, Math.min(frequency, 20000));
      g.gain.value = 0.08;
      o.connect(g);
      g.connect(a.destination);
      o.start();
      o.stop(a.currentTime + milliseconds / 1000);
    } catch (err) {
      // A page without sound beeps silently, as a PC without a speaker would.
    }
  },

  korvaneWebClock: function(fields) {
    var d = new Date();
    var f = [d.getFullYear(), d.getMonth() + 1, d.getDate(), d.getHours(), d.getMinutes(), d.getSeconds(),
             d.getMilliseconds()];
    for (var i = 0; i < 7; i++) HEAP32[(fields >> 2) + i] = f[i];
  },

  korvaneWebFinalFrame: function(indices, width, height, pitch) {
    // The screen as the program left it, one colour index a pixel, for the page and its tests.
    var rows = new Uint8Array(width * height);
    for (var y = 0; y < height; y++)
      rows.set(HEAPU8.subarray(indices + y * pitch, indices + y * pitch + width), y * width);
    Module['finalScreen'] = {width: width, height: height, indices: rows};
  },

  korvaneWebFilesChanged__deps: ['$korvaneWeb'],
  korvaneWebFilesChanged: function() {
    // Saved files go to IndexedDB soon after they are written; a burst of writes costs one copy.
    if (korvaneWeb.syncTimer) return;
    korvaneWeb.syncTimer = setTimeout(function() { korvaneWeb.syncTimer = 0; korvaneWeb.sync(); }, 100);
  }
});
