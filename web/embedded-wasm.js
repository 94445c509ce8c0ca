// Linked into each program's file (emcc --pre-js), inside its factory: hands the
// runner the WebAssembly embedded in the file, so that it compiles it once and
// makes every later run's instance from the compiled module.
Module["embeddedWasm"] = function () {
  return tryParseAsDataURI(wasmBinaryFile);
};
