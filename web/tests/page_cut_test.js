#!/usr/bin/env node
// The page's quelb against the WebAssembly program: for every case folder that holds
// a VKT_TEMP.TXT, the library's run in quelb's file (QuelbRunner.cut, as the page
// runs quelb) must give the status, the console bytes as its report and the TEMP.TXT
// that the program gives in a fresh instance (QuelbRunner.run). The cuts all run on
// the one instance that the page keeps, through the cases and back again, so that
// nothing a drawing leaves in it changes the next one's bytes.
//
//   node page_cut_test.js --page DIR --cases DIR
//
// --page: the built page (build-wasm/web); --cases: one folder a case (.ci/same-bytes.sh).
"use strict";
const assert = require("assert");
const fs = require("fs");
const path = require("path");

function Options() {
  const options = {};
  const args = process.argv.slice(2);
  for (let k = 0; k < args.length; k += 2) options[args[k].replace(/^--/, "")] = args[k + 1];
  if (!options.page || !options.cases) {
    console.error("usage: node page_cut_test.js --page DIR --cases DIR");
    process.exit(2);
  }
  return options;
}

function Same(what, got, expected) {
  assert(Buffer.compare(Buffer.from(got), Buffer.from(expected)) === 0,
    `${what}: the cut gives ${JSON.stringify(Buffer.from(got).toString("latin1"))}, ` +
    `the program ${JSON.stringify(Buffer.from(expected).toString("latin1"))}`);
}

async function Main() {
  const options = Options();
  const page = path.resolve(options.page);
  const { run, cut } = require(path.join(page, "quelb-runner.js"));
  const factory = require(path.join(page, "quelb.js"));
  const cases = fs.readdirSync(options.cases).sort()
    .map((name) => ({ name, file: path.join(options.cases, name, "VKT_TEMP.TXT") }))
    .filter((c) => fs.existsSync(c.file));
  assert(cases.length > 0, `no case in ${options.cases}`);
  const programs = new Map();
  for (const c of cases) {
    const bytes = fs.readFileSync(c.file);
    const program = await run(factory, { files: new Map([["VKT_TEMP.TXT", bytes]]) });
    program.files.delete("VKT_TEMP.TXT");
    programs.set(c.name, { bytes, program });
  }
  for (const c of [...cases, ...[...cases].reverse()]) {
    const { bytes, program } = programs.get(c.name);
    const got = await cut(factory, bytes);
    assert.strictEqual(got.status, program.status, `${c.name}: status`);
    Same(`${c.name}: the report`, got.stdout, program.stdout);
    assert.deepStrictEqual([...got.files.keys()], [...program.files.keys()], `${c.name}: files`);
    for (const [name, file] of program.files) Same(`${c.name}: ${name}`, got.files.get(name), file);
  }
  console.log(`wasm: the page's quelb (the library's run) gives the program's bytes on ${cases.length} inputs`);
}

Main().catch((error) => {
  console.error(`page_cut_test.js: ${error.stack || error}`);
  process.exit(1);
});
