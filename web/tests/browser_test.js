#!/usr/bin/env node
// The page in a real browser: headless Chromium, driven over the DevTools protocol,
// opens the built page (from the disk, and once from a local file server), is given
// drawings through the page's file input as a user gives them, and the test reads
// back what the page shows and saves: quelb-check's findings, the TEMP.TXT or the
// report, and the picture, each held to the bytes the host's programs make of the
// same drawing (quelb with NO87 set). A screenshot of the bundled example must show
// the pieces in their colours and the caption under the drawing. Prints the time
// from the file chosen to TEMP.TXT ready for the full-capacity grid, in rounds with
// the host program's time on it (a figure to read, not a test).
//
//   node browser_test.js --page DIR --programs DIR --examples DIR [--shots DIR]
//
// --page: the built page (build-wasm/web); --programs: the host build's folder of
// quelb, quelb-check and quelb-svg; --examples: the bundled examples; --shots: where
// the screenshots are kept (a fresh temporary folder otherwise).
"use strict";
const assert = require("assert");
const { spawnSync } = require("child_process");
const fs = require("fs");
const http = require("http");
const os = require("os");
const path = require("path");
const { pathToFileURL } = require("url");
const { Browser, Page, FindChromium } = require("./devtools.js");
const { DecodePng } = require("./png.js");

function Options() {
  const options = {};
  const args = process.argv.slice(2);
  for (let k = 0; k < args.length; k += 2) options[args[k].replace(/^--/, "")] = args[k + 1];
  for (const needed of ["page", "programs", "examples"]) {
    if (!options[needed]) {
      console.error("usage: node browser_test.js --page DIR --programs DIR --examples DIR [--shots DIR]");
      process.exit(2);
    }
  }
  return options;
}

// --- The host's programs on a drawing, each in a fresh folder holding it as VKT_TEMP.TXT.
function RunHost(programs, scratch, name, bytes, svgArgs) {
  const folder = fs.mkdtempSync(path.join(scratch, `host-${name}-`));
  fs.writeFileSync(path.join(folder, "VKT_TEMP.TXT"), bytes);
  const env = { ...process.env, NO87: "" };
  const run = (program, args = []) =>
    spawnSync(path.join(programs, program), args, { cwd: folder, env, stdio: ["ignore", "pipe", "pipe"] });
  const quelb = run("quelb");
  const tempPath = path.join(folder, "TEMP.TXT");
  const temp = fs.existsSync(tempPath) ? fs.readFileSync(tempPath) : null;
  const check = run("quelb-check");
  const drawn = (extra) => {
    const args = ["VKT_TEMP.TXT", ...(temp ? ["TEMP.TXT"] : []), ...extra, "-o", "picture.svg"];
    fs.rmSync(path.join(folder, "picture.svg"), { force: true });
    const svg = run("quelb-svg", args);
    return svg.status === 0 ? fs.readFileSync(path.join(folder, "picture.svg")) : null;
  };
  return {
    quelb: { status: quelb.status, console: quelb.stdout, temp },
    check: check.stdout.toString("latin1"),
    picture: drawn([]),
    pictureAll: svgArgs === "--all" ? drawn(["--all"]) : null,
    folder,
  };
}

// The host program's time on a drawing as a user starts it from a shell: a shell
// loop of 100 runs, timed whole; the mean run.
function HostRun(programs, folder) {
  const env = { ...process.env, NO87: "" };
  const loop = 'i=0; while [ $i -lt 100 ]; do "$0"; i=$((i + 1)); done';
  const start = process.hrtime.bigint();
  const ran = spawnSync("sh", ["-c", loop, path.join(programs, "quelb")], { cwd: folder, env, stdio: "ignore" });
  assert.strictEqual(ran.status, 0);
  return Number(process.hrtime.bigint() - start) / 1e6 / 100;
}

function Median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[sorted.length >> 1];
}

// --- The page's side.
class PageUnderTest {
  constructor(browser, page, downloads) {
    this.browser = browser;
    this.page = page;
    this.downloads = downloads;
  }

  static async open(browser, url, downloads) {
    const page = await Page.open(browser, 1280, 1000);
    const self = new PageUnderTest(browser, page, downloads);
    await page.navigate(url);
    const state = await page.until(
      `(s => s.dataset.state === "ready" || s.dataset.state === "failed" ? s.dataset.state : "")(document.getElementById("status"))`
    );
    if (state !== "ready") {
      throw new Error(`the page did not start: ${await page.evaluate('document.getElementById("main") ? "" : document.body.innerText')}`);
    }
    return self;
  }

  // Chooses the file through the page's file input (with byClick, through the file
  // chooser that the page's button opens); waits until the page has checked and drawn
  // it.
  async choose(file, byClick = false) {
    const name = path.basename(file);
    const done = this.page.whenTrue(
      `document.getElementById("file-name").textContent === ${JSON.stringify(name)} &&
       document.getElementById("status").dataset.state === "done"`
    );
    if (byClick) await this.page.chooseFilesByClick(`document.getElementById("choose")`, [file]);
    else await this.page.chooseFiles("#file", [file]);
    await done;
    return this.page.evaluate(`({
      outcome: document.getElementById("outcome").textContent,
      checkText: document.getElementById("check-text").textContent,
      findingRows: [...document.querySelectorAll("#findings tbody tr")].map(r => [...r.cells].map(c => c.textContent)),
      summary: [...document.querySelectorAll("#summary li")].map(li => li.textContent),
      links: [...document.querySelectorAll("#downloads a.download")].map(a => a.download),
      tempWords: document.getElementById("temp-words").innerText,
      readyMs: Number(document.getElementById("status").dataset.readyMs),
      readMs: Number(document.getElementById("status").dataset.readMs),
      runMs: Number(document.getElementById("status").dataset.runMs),
      notices: document.getElementById("notices").innerText,
    })`);
  }

  // The bytes behind the page's link that saves the named file, as the page serves
  // them to a click. (Real downloads are taken only now and then, below: a browser
  // holds back a page's downloads that follow each other closely.)
  async linkBytes(name) {
    const base64 = await this.page.evaluate(`(async () => {
      const link = [...document.querySelectorAll("#downloads a.download")].find(a => a.download === ${JSON.stringify(name)});
      const bytes = new Uint8Array(await (await fetch(link.href)).arrayBuffer());
      let text = "";
      for (const byte of bytes) text += String.fromCharCode(byte);
      return btoa(text);
    })()`);
    return Buffer.from(base64, "base64");
  }

  // Clicks the page's link that saves the named file and gives the saved bytes.
  async save(name) {
    const saved = this.browser.downloaded(name);
    await this.page.click(
      `[...document.querySelectorAll("#downloads a.download")].find(a => a.download === ${JSON.stringify(name)})`
    );
    return fs.readFileSync(path.join(this.downloads, await saved));
  }

  async setAll(on) {
    if ((await this.page.evaluate(`document.getElementById("all").checked`)) === on) return;
    await this.page.click(`document.getElementById("all")`);
    await this.page.until(`document.getElementById("all").checked === ${on} &&
                           document.getElementById("status").dataset.state === "done"`);
  }
}

// --- The screenshot: the picture's pieces in the palette's colours, and ink where the
// caption lies.
async function LookAtScreenshot(page, shotFile) {
  const png = await page.page.screenshot();
  fs.writeFileSync(shotFile, png);
  const { width, pixels } = DecodePng(png);
  const areas = await page.page.evaluate(`(() => {
    const box = e => { const r = e.getBoundingClientRect();
      return { x: r.left + scrollX, y: r.top + scrollY, w: r.width, h: r.height }; };
    const svg = document.querySelector("#picture svg");
    const caption = [...svg.querySelectorAll("text")].find(t => /pieces/.test(t.textContent));
    return { picture: box(svg), caption: caption ? box(caption) : null,
             captionText: caption ? caption.textContent : "" };
  })()`);
  const count = (area, test) => {
    let n = 0;
    for (let y = Math.floor(area.y); y < area.y + area.h; ++y) {
      for (let x = Math.floor(area.x); x < area.x + area.w; ++x) {
        const at = (y * width + x) * 4;
        if (test(pixels[at], pixels[at + 1], pixels[at + 2])) ++n;
      }
    }
    return n;
  };
  const near = (hex) => {
    const [r0, g0, b0] = [1, 3, 5].map((k) => parseInt(hex.slice(k, k + 2), 16));
    return (r, g, b) => Math.abs(r - r0) < 40 && Math.abs(g - g0) < 40 && Math.abs(b - b0) < 40;
  };
  const colours = {};
  for (const [name, hex] of Object.entries({ blue: "#1f77b4", red: "#d62728", green: "#2ca02c", purple: "#9467bd", orange: "#ff7f0e" })) {
    colours[name] = count(areas.picture, near(hex));
  }
  assert(areas.caption, "the picture has no caption");
  const ink = count(areas.caption, (r, g, b) => r < 140 && g < 140 && b < 140);
  return { colours, ink, captionText: areas.captionText, picture: areas.picture };
}

function SameBytes(what, got, expected) {
  assert(expected !== null, `${what}: the host made none`);
  assert(Buffer.compare(Buffer.from(got), Buffer.from(expected)) === 0,
    `${what}: the page's bytes differ from the host's\n page: ${JSON.stringify(Buffer.from(got).toString("latin1"))}\n host: ${JSON.stringify(Buffer.from(expected).toString("latin1"))}`);
}

// One drawing through the page, held to the host's programs. With save, it is chosen
// and quelb's file is saved as a user does both: through the file chooser that the
// page's button opens, and the browser's download.
async function Case(page, host, file, expectTemp, save = false) {
  const shown = await page.choose(file, save);
  assert.strictEqual(shown.notices, "", `the page gave notices: ${shown.notices}`);
  assert.strictEqual(shown.checkText, host.check, "quelb-check's findings differ");
  const bytes = (name) => (save ? page.save(name) : page.linkBytes(name));
  if (expectTemp) {
    assert.strictEqual(host.quelb.status, 0);
    SameBytes("TEMP.TXT", await bytes("TEMP.TXT"), host.quelb.temp);
  } else {
    assert.strictEqual(host.quelb.status, 255);
    assert(shown.links.includes("quelb-report.txt"), "no report to save");
    SameBytes("the report", await bytes("quelb-report.txt"), host.quelb.console);
  }
  if (host.picture) SameBytes("the picture", await page.linkBytes("picture.svg"), host.picture);
  else assert(!shown.links.includes("picture.svg"), "a picture where quelb-svg makes none");
  return shown;
}

function Serve(folder) {
  const types = { ".html": "text/html", ".js": "text/javascript", ".css": "text/css" };
  const server = http.createServer((request, response) => {
    const name = path.join(folder, path.normalize(decodeURIComponent(new URL(request.url, "http://x").pathname)));
    if (!name.startsWith(folder) || !fs.existsSync(name) || !fs.statSync(name).isFile()) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, { "Content-Type": types[path.extname(name)] || "application/octet-stream" });
    response.end(fs.readFileSync(name));
  });
  return new Promise((resolve) => server.listen(0, "127.0.0.1", () => resolve(server)));
}

async function Main() {
  const options = Options();
  const chromium = FindChromium();
  if (!chromium) {
    // CI installs chromium and sets QUELB_REQUIRE_CHROMIUM: there a missing browser
    // fails the test; elsewhere it is skipped (77, as ctest is told).
    console.error("browser_test.js: no chromium on PATH (apt-get install chromium, or set " +
      "QUELB_CHROMIUM to the browser): the browser test is skipped");
    process.exit(process.env.QUELB_REQUIRE_CHROMIUM ? 1 : 77);
  }
  const pageDir = path.resolve(options.page);
  const programs = path.resolve(options.programs);
  const scratch = fs.mkdtempSync(path.join(os.tmpdir(), "quelb-web-test-"));
  const shots = options.shots ? path.resolve(options.shots) : scratch;
  fs.mkdirSync(shots, { recursive: true });
  const inputs = path.join(scratch, "inputs");
  const downloads = path.join(scratch, "downloads");
  fs.mkdirSync(inputs);
  fs.mkdirSync(downloads);

  // The drawings: the bundled example, the same with LF line ends, a line of three
  // numbers, and the full-capacity grid (76 lines, 2964 pieces).
  const example = fs.readFileSync(path.join(options.examples, "VKT_TEMP.TXT"));
  const grid = ["hd", "lc1"];
  for (let k = 0; k <= 37; ++k) grid.push(` -1 ${k} 38 ${k}`);
  for (let k = 0; k <= 37; ++k) grid.push(` ${k} -1 ${k} 38`);
  grid.push("lc2", "");
  const drawings = {
    "VKT_TEMP.TXT": example,
    "house-lf.txt": Buffer.from(example.toString("latin1").replace(/\r\n/g, "\n"), "latin1"),
    "short-line.txt": Buffer.from("hd\r\n 0 0 4 4\r\n 1 2 3\r\n", "latin1"),
    "grid.txt": Buffer.from(grid.join("\r\n"), "latin1"),
  };
  const host = {};
  for (const [name, bytes] of Object.entries(drawings)) {
    fs.writeFileSync(path.join(inputs, name), bytes);
    host[name] = RunHost(programs, scratch, name, bytes, name === "VKT_TEMP.TXT" ? "--all" : "");
  }

  const browser = new Browser(chromium, path.join(scratch, "profile"));
  let server;
  try {
    await browser.keepDownloads(downloads);
    const page = await PageUnderTest.open(browser, pathToFileURL(path.join(pageDir, "index.html")).href, downloads);

    // The bundled example: the findings, TEMP.TXT, the picture and its screenshot.
    const shown = await Case(page, host["VKT_TEMP.TXT"], path.join(inputs, "VKT_TEMP.TXT"), true, true);
    assert.deepStrictEqual(shown.findingRows, []);
    assert(/The cut makes 95 pieces/.test(shown.tempWords), `TEMP.TXT in words: ${shown.tempWords}`);
    const look = await LookAtScreenshot(page, path.join(shots, "example.png"));
    for (const [name, n] of Object.entries(look.colours)) {
      assert(n > 50, `the screenshot shows no ${name} piece (${n} pixels)`);
    }
    assert(look.ink > 100, `the screenshot shows no caption under the drawing (${look.ink} dark pixels)`);
    assert.strictEqual(look.captionText, "quelb's cut makes 95 pieces; TEMP.TXT holds the first 20");
    // --all: the picture with every piece, as the host's quelb-svg --all draws it.
    await page.setAll(true);
    SameBytes("the picture with --all", await page.linkBytes("picture.svg"), host["VKT_TEMP.TXT"].pictureAll);
    await page.setAll(false);
    console.log(`example: same findings, TEMP.TXT and pictures as the host; screenshot ${path.join(shots, "example.png")}: ` +
      `${Object.entries(look.colours).map(([c, n]) => `${n} ${c}`).join(", ")} pixels, caption ${look.ink} dark pixels`);

    // LF line ends: one warning at line 1, TEMP.TXT of zeros.
    const lf = await Case(page, host["house-lf.txt"], path.join(inputs, "house-lf.txt"), true);
    assert.strictEqual(lf.findingRows.length, 1);
    assert.deepStrictEqual(lf.findingRows[0].slice(0, 2), ["1", "warning"]);
    assert(/all 20 records hold four zeros/.test(lf.tempWords), lf.tempWords);
    console.log("LF line ends: same finding and TEMP.TXT as the host");

    // A line of three numbers: the report, no picture.
    const short = await Case(page, host["short-line.txt"], path.join(inputs, "short-line.txt"), false);
    assert.deepStrictEqual(short.findingRows.map((r) => r.slice(0, 2)), [["3", "error"]]);
    console.log("a line of three numbers: same finding and report as the host");

    // The full-capacity grid, rounds of the page's time to TEMP.TXT ready and the
    // host program's, each round a ratio: the same load on the machine for both.
    // QUELB_GRID_ROUNDS asks for more than CI's five, for a figure to quote.
    const gridRounds = Number(process.env.QUELB_GRID_ROUNDS) || 5;
    const rounds = [];
    for (let k = 1; k <= gridRounds; ++k) {
      const name = `grid-${k}.txt`;
      fs.copyFileSync(path.join(inputs, "grid.txt"), path.join(inputs, name));
      const shown = await Case(page, host["grid.txt"], path.join(inputs, name), true);
      const hostMs = HostRun(programs, host["grid.txt"].folder);
      rounds.push({ ...shown, hostMs, ratio: shown.readyMs / hostMs });
    }
    const each = (key, digits) => rounds.map((r) => r[key].toFixed(digits)).join(", ");
    const median = (key, digits) => Median(rounds.map((r) => r[key])).toFixed(digits);
    console.log(`grid (2964 pieces), ${gridRounds} rounds: TEMP.TXT ready in the page ${each("readyMs", 1)} ms ` +
      `after the file was chosen (median ${median("readyMs", 1)} ms; of it the browser's reading of the file ` +
      `${median("readMs", 1)} ms, quelb's run ${median("runMs", 1)} ms); the host's quelb with NO87 set, ` +
      `run from a shell: ${each("hostMs", 2)} ms (median ${median("hostMs", 2)} ms); ` +
      `ratio ${each("ratio", 1)}, median ${median("ratio", 1)}`);

    // From a static file server: the same page, the same bytes.
    server = await Serve(pageDir);
    const served = await PageUnderTest.open(browser, `http://127.0.0.1:${server.address().port}/index.html`, downloads);
    await Case(served, host["VKT_TEMP.TXT"], path.join(inputs, "VKT_TEMP.TXT"), true, true);
    console.log("from a file server: same bytes as the host");
  } finally {
    if (server) server.close();
    await browser.close();
  }
  fs.rmSync(path.join(scratch, "profile"), { recursive: true, force: true });
  if (!options.shots) fs.rmSync(scratch, { recursive: true, force: true });
  console.log("the page in Chromium: all checks passed");
}

Main().catch((error) => {
  console.error(`browser_test.js: ${error.stack || error}`);
  process.exit(1);
});
