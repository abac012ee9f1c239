// SDL's own JS (its Web Audio backend) calls these runtime helpers by name; depending on them
// here brings them into the build.
mergeInto(LibraryManager.library, {
  gecko_keep_sdl_helpers__deps: ['$dynCall', '$autoResumeAudioContext'],
  gecko_keep_sdl_helpers: function () {},
});
