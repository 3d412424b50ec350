// The page's half of the game in the browser (runs before the game's own code, with its
// Module): the command line from the address's query, the saved progress kept in IndexedDB,
// the back gesture, full screen, and the loading screen that gives way to the game's splash.

(function () {
  'use strict';

  // Only these options may come from the address, each value of the shape it must have:
  // a link can choose a level or let the bot play, never name files or folders.
  var kNumber = /^[0-9]{1,10}$/;
  var kOptions = {
    'autoplay': null,
    'ads-demo': null,
    'level': kNumber,
    'seed': kNumber,
    'robot': kNumber,
    'fps': kNumber,
    'autoplay-profile': /^[A-Za-z0-9_-]{1,40}$/,
    'now': /^[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}Z?$/,
  };

  function argumentsFrom(query) {
    var args = [];
    new URLSearchParams(query).forEach(function (value, name) {
      if (!Object.prototype.hasOwnProperty.call(kOptions, name)) {
        console.warn('velmaro: the address option "' + name + '" is not one the page passes on');
        return;
      }
      var shape = kOptions[name];
      if (shape === null) {
        args.push('--' + name);
      } else if (shape.test(value)) {
        args.push('--' + name, value);
      } else {
        console.warn('velmaro: the address option "' + name + '" has a value of the wrong shape');
      }
    });
    return args;
  }
  Module['arguments'] = argumentsFrom(location.search);

  // The data directory (the preference store's file) lives on an IndexedDB mount: loaded
  // before the game starts, copied back after every frame that saved and when the page goes
  // out of sight. One copy runs at a time; a request meanwhile runs once it is done.
  var kSaveRoot = '/persist';
  var copying = false;
  var copyAgain = false;
  function keepSaved() {
    if (copying) {
      copyAgain = true;
      return;
    }
    copying = true;
    FS.syncfs(false, function (error) {
      copying = false;
      if (error) console.error('velmaro: the progress could not be kept in the browser: ' + error);
      Module.velmaroCopies = (Module.velmaroCopies || 0) + 1;
      if (copyAgain) {
        copyAgain = false;
        keepSaved();
      }
    });
  }
  Module.velmaroKeepSaved = keepSaved;
  Module.velmaroCopying = function () { return copying || copyAgain; };

  Module['preRun'] = [].concat(Module['preRun'] || [], function () {
    ENV['XDG_DATA_HOME'] = kSaveRoot;  // the game's data directory: /persist/velmaro
    ENV['VELMARO_CONTENT'] = '/content';
    FS.mkdir(kSaveRoot);
    FS.mount(IDBFS, {}, kSaveRoot);
    addRunDependency('velmaro-saved-progress');
    FS.syncfs(true, function (error) {
      if (error) console.error('velmaro: the saved progress could not be read: ' + error);
      removeRunDependency('velmaro-saved-progress');
    });
  });
  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState === 'hidden') keepSaved();
  });
  window.addEventListener('pagehide', keepSaved);

  // The phone's back gesture is the game's back key. A history entry of our own stands in
  // front of the page, pushed once the player has touched it (browsers skip entries made
  // without a touch), and again after each back.
  var backs = 0;
  var guarded = false;
  function guardHistory() {
    if (guarded) return;
    guarded = true;
    history.pushState({velmaro: 'back'}, '');
  }
  window.addEventListener('popstate', function () {
    if (!guarded) return;
    guarded = false;
    backs += 1;
    guardHistory();
  });
  ['pointerdown', 'keydown'].forEach(function (type) {
    window.addEventListener(type, guardHistory, {capture: true});
  });
  Module.velmaroTakeBack = function () {
    if (backs === 0) return 0;
    backs -= 1;
    return 1;
  };

  // Full screen, and landscape where the phone allows it; both may be refused.
  function enterFullScreen() {
    var page = document.documentElement;
    var asked = page.requestFullscreen ? page.requestFullscreen({navigationUI: 'hide'})
                                       : Promise.reject(new Error('no full screen'));
    asked.then(function () {
      if (screen.orientation && screen.orientation.lock) {
        return screen.orientation.lock('landscape');
      }
    }).catch(function () {});
  }
  Module.velmaroFullScreen = enterFullScreen;

  // The loading screen stays until the game's first frame (its splash) is drawn.
  Module['postMainLoop'] = function () {
    if (Module.velmaroFirstFrame !== undefined) return;
    Module.velmaroFirstFrame = performance.now();
    console.log('Page: first frame after ' + Math.round(Module.velmaroFirstFrame) + ' ms');
    var loading = document.getElementById('loading');
    if (loading) loading.style.display = 'none';
    var button = document.getElementById('fullscreen');
    if (button && document.documentElement.requestFullscreen) {
      button.style.display = 'flex';
      button.addEventListener('click', enterFullScreen);
      document.addEventListener('fullscreenchange', function () {
        button.style.display = document.fullscreenElement ? 'none' : 'flex';
      });
    }
  };
  Module.velmaroEnded = function () {
    Module.velmaroDone = true;
    console.log('Page: the game has ended');
  };
})();
