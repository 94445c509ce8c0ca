// A small client of the DevTools protocol over Chromium's --remote-debugging-pipe
// (the protocol's messages as JSON, each ended by a zero byte, on file descriptors 3
// and 4 of the browser): no WebSocket, no port, nothing beyond node itself.
"use strict";
const { spawn } = require("child_process");
const fs = require("fs");
const path = require("path");

// The browser: QUELB_CHROMIUM when set, else the first of the usual names on PATH.
function FindChromium() {
  if (process.env.QUELB_CHROMIUM) return process.env.QUELB_CHROMIUM;
  for (const name of ["chromium", "chromium-browser", "google-chrome"]) {
    for (const folder of (process.env.PATH || "").split(path.delimiter)) {
      const candidate = path.join(folder, name);
      try {
        fs.accessSync(candidate, fs.constants.X_OK);
        return candidate;
      } catch (error) {
        // not here
      }
    }
  }
  return null;
}

class Browser {
  // Starts headless Chromium with a new empty profile in profileDir. Nothing reaches
  // for the network: no lookups, updates or syncing at start.
  constructor(chromium, profileDir) {
    const args = [
      "--headless",
      "--disable-gpu",
      "--disable-quic",
      "--no-first-run",
      "--disable-background-networking",
      "--disable-component-update",
      "--disable-sync",
      "--hide-scrollbars",
      "--remote-debugging-pipe",
      `--user-data-dir=${profileDir}`,
      "about:blank",
    ];
    // Chromium refuses to start its sandbox as root.
    if (process.getuid && process.getuid() === 0) args.unshift("--no-sandbox");
    this.process = spawn(chromium, args, { stdio: ["ignore", "ignore", "pipe", "pipe", "pipe"] });
    this.errors = "";
    this.process.stderr.on("data", (data) => {
      this.errors = (this.errors + data).slice(-4000);
    });
    this.nextId = 1;
    this.pending = new Map();
    this.listeners = [];
    this.exited = new Promise((resolve) => this.process.on("exit", resolve));
    this.exited.then(() => {
      for (const { reject } of this.pending.values()) {
        reject(new Error(`chromium ended: ${this.errors}`));
      }
      this.pending.clear();
    });
    let buffered = Buffer.alloc(0);
    this.process.stdio[4].on("data", (data) => {
      buffered = Buffer.concat([buffered, data]);
      let end;
      while ((end = buffered.indexOf(0)) >= 0) {
        this.Take(JSON.parse(buffered.subarray(0, end).toString("utf8")));
        buffered = buffered.subarray(end + 1);
      }
    });
  }

  Take(message) {
    if (message.id !== undefined) {
      const waiting = this.pending.get(message.id);
      this.pending.delete(message.id);
      if (!waiting) return;
      if (message.error) waiting.reject(new Error(`${waiting.method}: ${message.error.message}`));
      else waiting.resolve(message.result);
      return;
    }
    for (const listener of [...this.listeners]) listener(message);
  }

  // Sends one command (to the page's session when sessionId is given).
  send(method, params = {}, sessionId = undefined) {
    const id = this.nextId++;
    const message = { id, method, params };
    if (sessionId) message.sessionId = sessionId;
    return new Promise((resolve, reject) => {
      this.pending.set(id, { resolve, reject, method });
      this.process.stdio[3].write(JSON.stringify(message) + "\0");
    });
  }

  // The next event of that method for which accept(params) holds.
  waitFor(method, accept = () => true, seconds = 30) {
    return new Promise((resolve, reject) => {
      const timer = setTimeout(() => {
        this.listeners = this.listeners.filter((l) => l !== listener);
        reject(new Error(`no ${method} within ${seconds} s`));
      }, seconds * 1000);
      const listener = (message) => {
        if (message.method !== method || !accept(message.params, message.sessionId)) return;
        clearTimeout(timer);
        this.listeners = this.listeners.filter((l) => l !== listener);
        resolve(message.params);
      };
      this.listeners.push(listener);
    });
  }

  // Saves downloads into folder, each named by its id, and keeps track of them.
  async keepDownloads(folder) {
    this.downloads = new Map();
    this.listeners.push((message) => {
      const p = message.params;
      if (message.method === "Browser.downloadWillBegin") {
        this.downloads.set(p.guid, { name: p.suggestedFilename, state: "begun" });
      } else if (message.method === "Browser.downloadProgress" && this.downloads.has(p.guid)) {
        this.downloads.get(p.guid).state = p.state;
      }
    });
    await this.send("Browser.setDownloadBehavior", {
      behavior: "allowAndName",
      downloadPath: folder,
      eventsEnabled: true,
    });
  }

  // Waits for the next download of that name that starts after the call, until it
  // is complete; gives its id.
  async downloaded(name, seconds = 30) {
    const known = new Set(this.downloads.keys());
    const end = Date.now() + seconds * 1000;
    for (;;) {
      for (const [guid, download] of this.downloads) {
        if (known.has(guid) || download.name !== name) continue;
        if (download.state === "completed") return guid;
        if (download.state === "canceled") throw new Error(`the download of ${name} was cancelled`);
      }
      if (Date.now() > end) throw new Error(`${name} was not saved within ${seconds} s: ${JSON.stringify([...this.downloads])}`);
      await new Promise((resolve) => setTimeout(resolve, 10));
    }
  }

  async close() {
    try {
      await Promise.race([this.send("Browser.close"), this.exited]);
    } catch (error) {
      // already gone
    }
    const timer = setTimeout(() => this.process.kill("SIGKILL"), 5000);
    await this.exited;
    clearTimeout(timer);
  }
}

// One page (tab) of the browser, its commands sent in its own session.
class Page {
  static async open(browser, width, height) {
    const { targetId } = await browser.send("Target.createTarget", { url: "about:blank" });
    const { sessionId } = await browser.send("Target.attachToTarget", { targetId, flatten: true });
    const page = new Page(browser, sessionId);
    await page.send("Page.enable");
    await page.send("Runtime.enable");
    await page.send("Emulation.setDeviceMetricsOverride", {
      width,
      height,
      deviceScaleFactor: 1,
      mobile: false,
    });
    return page;
  }

  constructor(browser, sessionId) {
    this.browser = browser;
    this.sessionId = sessionId;
  }

  send(method, params = {}) {
    return this.browser.send(method, params, this.sessionId);
  }

  async navigate(url) {
    const loaded = this.browser.waitFor("Page.loadEventFired", (p, session) => session === this.sessionId);
    const { errorText } = await this.send("Page.navigate", { url });
    if (errorText) throw new Error(`${url}: ${errorText}`);
    await loaded;
  }

  // The value of a JavaScript expression in the page (awaited when it is a promise),
  // evaluated as if the user had just acted (so that a click saves a file as a
  // user's click does).
  async evaluate(expression) {
    const { result, exceptionDetails } = await this.send("Runtime.evaluate", {
      expression,
      returnByValue: true,
      awaitPromise: true,
      userGesture: true,
    });
    if (exceptionDetails) {
      throw new Error(`${expression}: ${exceptionDetails.exception?.description || exceptionDetails.text}`);
    }
    return result.value;
  }

  // Polls the expression until it gives a true value; gives that value.
  async until(expression, seconds = 30) {
    const end = Date.now() + seconds * 1000;
    for (;;) {
      const value = await this.evaluate(expression);
      if (value) return value;
      if (Date.now() > end) throw new Error(`still not true after ${seconds} s: ${expression}`);
      await new Promise((resolve) => setTimeout(resolve, 20));
    }
  }

  // Resolves once the expression is true, seen from within the page at each change of
  // its document (a MutationObserver), so that nothing is asked of the page meanwhile:
  // polling (until) runs a script in the page every few milliseconds, which would
  // come between the page's own steps while they are being timed. Sent at once: call
  // it before the action whose outcome it waits for.
  whenTrue(expression, seconds = 30) {
    return this.evaluate(`new Promise((resolve, reject) => {
      const test = () => { try { return Boolean(${expression}); } catch (error) { return false; } };
      if (test()) { resolve(true); return; }
      const timer = setTimeout(() => { watcher.disconnect(); reject(new Error("still not true after ${seconds} s")); }, ${seconds * 1000});
      const watcher = new MutationObserver(() => {
        if (!test()) return;
        watcher.disconnect();
        clearTimeout(timer);
        resolve(true);
      });
      watcher.observe(document, { subtree: true, childList: true, attributes: true, characterData: true });
    })`);
  }

  // Clicks the element the expression gives with the mouse, as a user clicks it: a
  // click that the browser counts as the user's (a script's clicks on download links
  // are throttled after the first few).
  async click(elementExpression) {
    const { x, y } = await this.evaluate(`(element => {
      element.scrollIntoView({ block: "center", inline: "center" });
      const r = element.getBoundingClientRect();
      return { x: r.left + r.width / 2, y: r.top + r.height / 2 };
    })(${elementExpression})`);
    for (const type of ["mousePressed", "mouseReleased"]) {
      await this.send("Input.dispatchMouseEvent", { type, x, y, button: "left", clickCount: 1 });
    }
  }

  // Gives the file input matching the selector these files, as a user choosing them.
  async chooseFiles(selector, files) {
    const { root } = await this.send("DOM.getDocument");
    const { nodeId } = await this.send("DOM.querySelector", { nodeId: root.nodeId, selector });
    if (!nodeId) throw new Error(`no ${selector} in the page`);
    await this.send("DOM.setFileInputFiles", { nodeId, files });
  }

  // Clicks the element the expression gives as a user does and, when that opens the
  // browser's file chooser, gives it these files: the user's way of choosing them.
  async chooseFilesByClick(elementExpression, files) {
    await this.send("Page.setInterceptFileChooserDialog", { enabled: true });
    try {
      const opened = this.browser.waitFor("Page.fileChooserOpened", (p, session) => session === this.sessionId, 10);
      await this.click(elementExpression);
      const { backendNodeId } = await opened;
      await this.send("DOM.setFileInputFiles", { backendNodeId, files });
    } finally {
      await this.send("Page.setInterceptFileChooserDialog", { enabled: false });
    }
  }

  async screenshot() {
    const { data } = await this.send("Page.captureScreenshot", {
      format: "png",
      captureBeyondViewport: true,
    });
    return Buffer.from(data, "base64");
  }
}

module.exports = { Browser, Page, FindChromium };
