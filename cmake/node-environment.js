// The game reads its environment (VELMARO_*, TMPDIR, HOME): under node that is node's own,
// not the few stand-in variables emscripten gives a program by default.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function() {
  Object.assign(ENV, process.env);
});
