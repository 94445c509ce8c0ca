// Runs one of the programs built with emscripten (quelb.js, quelb-check.js,
// quelb-svg.js) as a process would run: a fresh instance for every run, its files
// in a folder of the in-memory file system, its arguments and environment given,
// standard input empty, standard output and standard error taken byte for byte,
// and its exit status; and quelb's run on bytes in memory through the library's C
// functions in its file (cut, below), which the page uses for quelb. The page and the
// node wrapper (run-node.js) share it.
(function (root, define) {
  if (typeof module === "object" && module.exports) module.exports = define();
  else root.QuelbRunner = define();
})(typeof self !== "undefined" ? self : this, function () {
  "use strict";

  // The folder the program runs in; its relative names are found there.
  const kFolder = "/drawing";
  // In a file list: a directory of that name instead of a file.
  const kDirectory = Symbol("directory");

  // Collects the bytes a stream device is given, one call a byte.
  function ByteSink() {
    const chunks = [];
    let chunk = new Uint8Array(4096);
    let used = 0;
    return {
      put(byte) {
        if (byte === null || byte === undefined) return;
        if (used === chunk.length) {
          chunks.push(chunk);
          chunk = new Uint8Array(chunk.length * 2);
          used = 0;
        }
        chunk[used++] = byte;
      },
      bytes() {
        const all = new Uint8Array(chunks.reduce((n, c) => n + c.length, 0) + used);
        let at = 0;
        for (const c of chunks) {
          all.set(c, at);
          at += c.length;
        }
        all.set(chunk.subarray(0, used), at);
        return all;
      },
    };
  }

  // Each program's compiled module, by factory: its WebAssembly is compiled at its
  // first run only, and every run instantiates the compiled module.
  const compiledModules = new Map();

  function CompiledModule(factory, program) {
    let compiled = compiledModules.get(factory);
    if (!compiled) {
      if (typeof program.embeddedWasm !== "function") {
        throw new Error("this program file was not built for the runner (no embedded WebAssembly)");
      }
      compiled = WebAssembly.compile(program.embeddedWasm());
      compiledModules.set(factory, compiled);
      // A compilation that failed is tried again at the next run.
      compiled.catch(() => compiledModules.delete(factory));
    }
    return compiled;
  }

  // Every regular file of the folder after the run, by name. Read as the host reads
  // a process's files, whatever their permissions: emscripten's umask is 0777, so a
  // file whose mode a program sets from it (quelb-svg's picture) has none.
  function FolderFiles(FS) {
    FS.ignorePermissions = true;
    const files = new Map();
    for (const name of FS.readdir(kFolder)) {
      if (name === "." || name === "..") continue;
      const path = kFolder + "/" + name;
      if (FS.isFile(FS.stat(path).mode)) files.set(name, FS.readFile(path));
    }
    return files;
  }

  // An instance of the program made ready to run: its runtime started (the static
  // initialisers run, with the environment set), its folder made and entered, its
  // standard streams collected.
  function Start(factory, env) {
    const stdout = ByteSink();
    const stderr = ByteSink();
    // The loader waits for an instance for ever when making one fails; the failure
    // ends the run instead.
    let fail;
    const failed = new Promise((resolve, reject) => {
      fail = reject;
    });
    const options = {
      noInitialRun: true,
      // A device, not a terminal: the program sees no console (as with its input
      // and output redirected), so it never waits for a key.
      stdin: () => null,
      stdout: stdout.put,
      stderr: stderr.put,
      // The end of a run throws out of main instead of ending node's process.
      quit: (status, toThrow) => {
        throw toThrow;
      },
      instantiateWasm: (imports, receive) => {
        Promise.resolve()
          .then(() => CompiledModule(factory, options))
          .then((compiled) =>
            WebAssembly.instantiate(compiled, imports).then((made) => receive(made, compiled))
          )
          .catch(fail);
        return {};
      },
      onAbort: (what) => fail(new Error(`the program stopped: ${what}`)),
      preRun: [
        (program) => {
          // Before the static initialisers, which read the environment.
          Object.assign(program.ENV, env);
          program.FS.mkdir(kFolder);
          program.FS.chdir(kFolder);
        },
      ],
    };
    return Promise.race([factory(options), failed]).then((instance) => ({ instance, stdout, stderr }));
  }

  // One instance made ahead for the next run of a program (prepareNext below), by
  // program and environment.
  const spares = new Map();

  function SpareKey(env) {
    return JSON.stringify(Object.entries(env).sort());
  }

  function Take(factory, env) {
    const key = SpareKey(env);
    const forProgram = spares.get(factory);
    const spare = forProgram && forProgram.get(key);
    if (!spare) return Start(factory, env);
    forProgram.delete(key);
    return spare;
  }

  function PrepareNext(factory, env) {
    const forProgram = spares.get(factory);
    if (forProgram && forProgram.has(SpareKey(env))) return;
    const spare = Start(factory, env);
    // A spare that failed is noticed by the run that takes it.
    spare.catch(() => {});
    if (!spares.has(factory)) spares.set(factory, new Map());
    spares.get(factory).set(SpareKey(env), spare);
  }

  // run(factory, {args, files, env, prepareNext}): factory is the function a
  // program's file defines (createQuelb, createQuelbCheck, createQuelbSvg); files
  // maps names in the program's folder to their bytes (Uint8Array) or to kDirectory,
  // or is a promise of such a map (the instance is made while it is pending); env
  // holds the environment variables to set. With prepareNext, an instance for the
  // next run of the program is made once this run is over (in a task after it), so
  // that the next run only runs. Resolves to {status, stdout, stderr, files, ms},
  // files being every regular file of the folder afterwards and ms the milliseconds
  // from the files put in place to the folder read back (the program's own run, no
  // instance making or waiting for files). Rejects when the program could not be
  // started or broke down (no exit status), or when files rejects.
  async function run(factory, request) {
    const { args = [], files = new Map(), env = {}, prepareNext = false } = request || {};
    const [{ instance, stdout, stderr }, given] = await Promise.all([Take(factory, env), files]);
    const started = performance.now();
    for (const [name, bytes] of given) {
      if (bytes === kDirectory) instance.FS.mkdir(name);
      else instance.FS.writeFile(name, bytes);
    }
    let status;
    try {
      status = instance.callMain(args);
    } catch (thrown) {
      if (!thrown || thrown.name !== "ExitStatus") throw thrown;
      status = thrown.status;
    } finally {
      // In a task of its own, once this run's result is with the caller: making an
      // instance runs the loader's code (a millisecond), which would otherwise come
      // between the run and its result.
      if (prepareNext) setTimeout(() => PrepareNext(factory, env), 0);
    }
    const folder = FolderFiles(instance.FS);
    return {
      status,
      stdout: stdout.bytes(),
      stderr: stderr.bytes(),
      files: folder,
      ms: performance.now() - started,
    };
  }

  // quelb's run on bytes through the library's C functions that quelb's file carries
  // (quelb_cut of include/quelb/quelb.h: the program's TEMP.TXT, report and status),
  // on one instance of it that runs drawing after drawing: no file system, no exit,
  // and no instance to make between two drawings. An instance is made at the first
  // cut, and again after one that broke down.
  const cutters = new Map();

  function Cutter(factory) {
    let cutter = cutters.get(factory);
    if (!cutter) {
      cutter = Start(factory, {}).then(({ instance }) => instance);
      cutters.set(factory, cutter);
      cutter.catch(() => cutters.delete(factory));
    }
    return cutter;
  }

  // The C calls of one cut; the views of the instance's memory are taken after each
  // call that may have grown it.
  function CutIn(program, bytes) {
    const input = program._malloc(Math.max(bytes.length, 1));
    const size = program._malloc(4);
    if (!input || !size) throw new Error("the program stopped: no memory for the drawing");
    program.HEAPU8.set(bytes, input);
    const result = program._quelb_cut(input, bytes.length, 0);
    program._free(input);
    try {
      if (!result) throw new Error("the program stopped: no memory for its result");
      const status = program._quelb_result_status(result);
      const take = (at) => program.HEAPU8.slice(at, at + program.HEAPU32[size >> 2]);
      const report = take(program._quelb_result_report(result, size));
      const output = program._quelb_result_output(result, size);
      const files = new Map(output ? [["TEMP.TXT", take(output)]] : []);
      return { status, stdout: report, stderr: new Uint8Array(0), files };
    } finally {
      if (result) program._quelb_result_free(result);
      program._free(size);
    }
  }

  // cut(factory, bytes): factory is createQuelb; bytes (Uint8Array, or a promise of
  // one) the drawing as VKT_TEMP.TXT. Resolves as run does, with the report as stdout
  // and TEMP.TXT, when quelb wrote one, as the only file; ms is the time of the C
  // calls alone. Rejects when the program broke down or bytes rejects.
  async function cut(factory, bytes) {
    const [program, given] = await Promise.all([Cutter(factory), bytes]);
    const started = performance.now();
    try {
      return { ...CutIn(program, given), ms: performance.now() - started };
    } catch (thrown) {
      cutters.delete(factory);
      throw thrown;
    }
  }

  return { run, cut, kDirectory, kFolder };
});
