// Functions of the page that the program's C side links against (emcc --js-library).
mergeInto(LibraryManager.library, {
  // The pixel ratio the canvas is drawn at: the device's, at most Module.ringfallPixelRatioCap
  // (the page sets 2, or 1 on a software renderer). A phone of ratio 3 would otherwise fill 2.25
  // times the pixels of ratio 2 for a picture the eye barely tells apart. SDL sizes the canvas
  // by this.
  // SDL's emscripten code calls these loader functions (emscripten's own SDL2 port adds them):
  // its audio context is resumed by the first click, touch or key.
  emscripten_get_device_pixel_ratio__deps: ['$autoResumeAudioContext', '$dynCall'],
  emscripten_get_device_pixel_ratio: function () {
    var ratio = (typeof devicePixelRatio === 'number' && devicePixelRatio) || 1.0;
    var cap = Module.ringfallPixelRatioCap || 2;
    return Math.min(ratio, cap);
  },
});
