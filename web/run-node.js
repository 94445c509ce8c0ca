// Runs a program of the WebAssembly build under node as the host's program runs in
// the current folder:
//   node run-node.js quelb              (reads VKT_TEMP.TXT, writes TEMP.TXT)
//   node run-node.js quelb-check [FILE]
//   node run-node.js quelb-svg VKT_TEMP.TXT TEMP.TXT -o drawing.svg
// A program named without a folder is the one beside this file (quelb.js); a path
// names any program file of the build.
// The regular files of the current folder (and its folders, as empty ones) are
// copied into the program's in-memory folder; afterwards every file the run created
// or changed there is written back. Standard output and standard error get the
// program's bytes, and the exit status is the program's. NO87 is passed on when it
// is set (the program always computes in software; a value is printed as the host's
// program prints it). Names are relative to the current folder.
"use strict";
const fs = require("fs");
const path = require("path");
const { run, kDirectory } = require("./quelb-runner.js");

function FolderContents() {
  const files = new Map();
  for (const entry of fs.readdirSync(".", { withFileTypes: true })) {
    if (entry.isDirectory()) files.set(entry.name, kDirectory);
    else if (entry.isFile()) files.set(entry.name, fs.readFileSync(entry.name));
  }
  return files;
}

function Same(a, b) {
  return a !== undefined && a !== kDirectory && Buffer.compare(Buffer.from(a), Buffer.from(b)) === 0;
}

async function Main() {
  const [program, ...args] = process.argv.slice(2);
  if (!program) {
    process.stderr.write("usage: node run-node.js quelb|quelb-check|quelb-svg|FILE.js [ARGUMENTS...]\n");
    process.exit(2);
  }
  const file = program.includes("/") || program.includes(path.sep) ? path.resolve(program)
    : path.join(__dirname, program.endsWith(".js") ? program : `${program}.js`);
  const factory = require(file);
  const before = FolderContents();
  const env = process.env.NO87 !== undefined ? { NO87: process.env.NO87 } : {};
  const result = await run(factory, { args, files: before, env });
  for (const [name, bytes] of result.files) {
    if (!Same(before.get(name), bytes)) fs.writeFileSync(name, bytes);
  }
  process.stdout.write(result.stdout);
  process.stderr.write(result.stderr);
  process.exitCode = result.status;
}

Main().catch((error) => {
  process.stderr.write(`run-node.js: ${error && error.stack ? error.stack : error}\n`);
  process.exit(70);
});
