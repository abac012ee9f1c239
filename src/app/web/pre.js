// Runs before the game: the data folder comes out of IndexedDB before main, and goes back after
// every write into it (the preference store, the save file, the board and the event spool all
// write through), and when the page is hidden or closed.
var Module = typeof Module !== 'undefined' ? Module : {};
(function () {
  var DATA = '/gecko-data';
  var dirty = false, syncing = false;
  function sync() {
    if (syncing || !dirty) return;
    dirty = false;
    syncing = true;
    FS.syncfs(false, function (err) {
      syncing = false;
      if (err) console.error('Cannot save the data folder to IndexedDB: ' + err);
      if (dirty) setTimeout(sync, 0);
      else if (Module.onDataSaved) Module.onDataSaved();
    });
  }
  Module.geckoSyncData = function () { dirty = true; sync(); };
  Module.preRun = [].concat(Module.preRun || [], function () {
    FS.mkdir(DATA);
    FS.mount(IDBFS, {}, DATA);
    function inData(path) { return typeof path === 'string' && path.indexOf(DATA + '/') === 0; }
    function mark() { if (!dirty) { dirty = true; setTimeout(sync, 0); } }
    // Every change below the folder marks it for the next sync.
    var write = FS.write, rename = FS.rename, unlink = FS.unlink, truncate = FS.ftruncate;
    FS.write = function (stream) { if (stream && inData(stream.path)) mark(); return write.apply(FS, arguments); };
    FS.rename = function (from, to) { if (inData(from) || inData(to)) mark(); return rename.apply(FS, arguments); };
    FS.unlink = function (path) { if (inData(path)) mark(); return unlink.apply(FS, arguments); };
    FS.ftruncate = function (fd) { var s = FS.getStream(fd); if (s && inData(s.path)) mark(); return truncate.apply(FS, arguments); };
    addRunDependency('gecko-data');
    FS.syncfs(true, function (err) {
      if (err) console.error('Cannot load the data folder from IndexedDB: ' + err);
      removeRunDependency('gecko-data');
    });
  });
  function hidden(isHidden) {
    if (Module._gecko_pause && Module.calledRun) Module._gecko_pause(isHidden ? 1 : 0);
    if (isHidden) { dirty = true; sync(); }
  }
  if (typeof document !== 'undefined') {
    document.addEventListener('visibilitychange', function () { hidden(document.visibilityState === 'hidden'); });
    window.addEventListener('pagehide', function () { hidden(true); });
    window.addEventListener('pageshow', function () { if (document.visibilityState !== 'hidden') hidden(false); });
  }
})();
