// The page: a drawing opened or dropped goes to the three programs in turn, each run
// as a process would run in a folder holding the drawing as VKT_TEMP.TXT: quelb
// (whose TEMP.TXT or report is offered for download as it is), quelb-check (whose
// findings are listed by line) and quelb-svg (whose picture is shown). Whatever the
// browser refuses (WebAssembly, reading the file, memory) is said where it happens.
"use strict";
(function () {
  const $ = (id) => document.getElementById(id);
  const kInput = "VKT_TEMP.TXT";
  const kSvgNamespace = "http://www.w3.org/2000/svg";
  // What quelb-svg draws with; anything else in a picture is left out.
  const kSvgElements = new Set(["svg", "title", "g", "rect", "line", "circle", "path", "text"]);

  // The drawing on show: its name and bytes, and quelb's TEMP.TXT when it wrote one.
  let shown = null;
  // Counts the drawings opened, so that a run finishing after a newer drawing was
  // opened shows nothing.
  let opened = 0;
  let objectUrls = [];

  function Text(bytes) {
    let text = "";
    for (const byte of bytes) text += String.fromCharCode(byte);
    return text;
  }

  function Element(tag, properties, children) {
    const element = document.createElement(tag);
    Object.assign(element, properties || {});
    for (const child of children || []) element.append(child);
    return element;
  }

  function SetStatus(text, state) {
    $("status").textContent = text;
    $("status").dataset.state = state;
  }

  // A notice of something the browser refused, with the browser's own words.
  function Refused(what, error) {
    const words = error && error.message ? `${error.name || "Error"}: ${error.message}` : String(error);
    $("notices").append(Element("p", { className: "notice refused", textContent: `${what} (${words})` }));
  }

  function Note(text) {
    $("notices").append(Element("p", { className: "notice", textContent: text }));
  }

  // A link that saves the bytes as they are. Small files (TEMP.TXT and the report
  // are a few hundred bytes) go into the link itself: a Blob and its URL are made by
  // a call to the browser's main process, which takes milliseconds, several times
  // quelb's own run on a loaded machine. Larger ones (a picture) are a Blob's URL,
  // and also the small ones where the browser makes no Blob.
  const kLinkBytes = 64 * 1024;

  function DataUrl(bytes, type) {
    return `data:${type};base64,${btoa(Text(bytes))}`;
  }

  function DownloadLink(bytes, name, type, label) {
    let href;
    if (bytes.length <= kLinkBytes) {
      href = DataUrl(bytes, type);
    } else {
      try {
        href = URL.createObjectURL(new Blob([bytes], { type }));
        objectUrls.push(href);
      } catch (error) {
        href = DataUrl(bytes, type);
      }
    }
    return Element("a", { className: "download", href, download: name, textContent: label });
  }

  function ForgetDownloads() {
    for (const url of objectUrls) URL.revokeObjectURL(url);
    objectUrls = [];
  }

  // A program's run; an instance for its next run is made once it is over, so that
  // the next drawing's runs need not wait for one.
  function Run(factory, request) {
    return window.QuelbRunner.run(factory, { ...request, prepareNext: true });
  }

  // quelb's run on the drawing's bytes (or a promise of them): the library's run in
  // quelb's file, on its one instance, with the program's TEMP.TXT, report and status.
  function Cut(bytes) {
    return window.QuelbRunner.cut(window.createQuelb, bytes);
  }

  // --- quelb: the outcome and the download.
  function ShowOutcome(name, quelb, temp) {
    $("file-name").textContent = name;
    const outcome = $("outcome");
    const downloads = $("downloads");
    downloads.replaceChildren();
    if (quelb.status === 0 && temp) {
      outcome.className = "";
      outcome.textContent = "quelb ends normally, with status 0 and no report, and writes " +
        `TEMP.TXT (${temp.length} bytes).`;
      downloads.append(DownloadLink(temp, "TEMP.TXT", "application/octet-stream", "Save TEMP.TXT"));
    } else {
      const report = Text(quelb.stdout).trim();
      outcome.className = "failed";
      outcome.textContent =
        `quelb ends with status ${quelb.status} and the report “${report}”; it writes no TEMP.TXT.`;
      downloads.append(
        DownloadLink(quelb.stdout, "quelb-report.txt", "application/octet-stream", "Save the report")
      );
    }
  }

  // --- quelb-check: one row a finding, then its summary lines.
  const kFinding = /^(.*?):(\d+): (warning|error): (.*)$/;

  function ShowFindings(check) {
    const text = Text(check.stdout);
    $("check-text").textContent = text;
    const rows = [];
    const summary = [];
    for (const line of text.split("\n")) {
      if (line === "") continue;
      const finding = kFinding.exec(line);
      if (!finding) {
        summary.push(Element("li", { textContent: line }));
        continue;
      }
      const row = Element("tr", { className: finding[3] }, [
        Element("td", { className: "line", textContent: finding[2] }),
        Element("td", { className: "kind", textContent: finding[3] }),
        Element("td", { textContent: finding[4] }),
      ]);
      rows.push(row);
    }
    if (check.stderr.length) summary.push(Element("li", { textContent: Text(check.stderr).trim() }));
    $("findings").tBodies[0].replaceChildren(...rows);
    $("findings").hidden = rows.length === 0;
    $("summary").replaceChildren(...summary);
    // The number of pieces, for the words on TEMP.TXT.
    const pieces = /(\d+) segments? after cutting/.exec(text);
    return pieces ? Number(pieces[1]) : undefined;
  }

  // --- quelb-svg: the picture, taken into the page element by element.
  function SafeSvg(text) {
    const picture = new DOMParser().parseFromString(text, "image/svg+xml").documentElement;
    if (picture.namespaceURI !== kSvgNamespace || picture.localName !== "svg") return null;
    for (const element of [picture, ...picture.querySelectorAll("*")]) {
      if (element.namespaceURI !== kSvgNamespace || !kSvgElements.has(element.localName)) {
        element.remove();
        continue;
      }
      for (const attribute of [...element.attributes]) {
        if (/^on/i.test(attribute.name) || /href$/i.test(attribute.name)) {
          element.removeAttributeNode(attribute);
        }
      }
    }
    // As wide as it was drawn, narrower where the window is; the view box keeps its shape.
    const width = picture.getAttribute("width");
    picture.removeAttribute("width");
    picture.removeAttribute("height");
    if (width) picture.style.width = `${parseFloat(width)}px`;
    return document.importNode(picture, true);
  }

  async function Draw(ticket) {
    const files = new Map([[kInput, shown.bytes]]);
    const args = [kInput];
    if (shown.temp) {
      files.set("TEMP.TXT", shown.temp);
      args.push("TEMP.TXT");
    }
    if ($("all").checked) args.push("--all");
    args.push("-o", "picture.svg");
    const svg = await Run(window.createQuelbSvg, { args, files });
    if (ticket !== opened) return;
    const bytes = svg.files.get("picture.svg");
    const picture = svg.status === 0 && bytes ? SafeSvg(new TextDecoder().decode(bytes)) : null;
    $("picture").replaceChildren(...(picture ? [picture] : []));
    const previous = $("downloads").querySelector(".picture");
    if (previous) {
      URL.revokeObjectURL(previous.href);
      previous.remove();
    }
    if (picture) {
      $("picture-note").textContent = shown.temp
        ? "Left: the drawing as quelb reads it; right: TEMP.TXT, its cut points circled."
        : "The drawing as quelb reads it.";
      const link = DownloadLink(bytes, "picture.svg", "image/svg+xml", "Save the picture");
      link.classList.add("picture");
      $("downloads").append(link);
    } else if (svg.status === 0 && bytes) {
      $("picture-note").textContent = "No picture: the browser could not read quelb-svg's SVG.";
    } else {
      const why = Text(svg.stderr).trim();
      $("picture-note").textContent =
        `No picture: quelb-svg draws only a drawing that quelb accepts${why ? ` (${why})` : ""}.`;
    }
  }

  // --- TEMP.TXT in words.
  function ShowTemp(temp, pieces) {
    const place = $("temp-words");
    if (!temp) {
      place.replaceChildren(
        Element("p", { textContent: "quelb wrote no TEMP.TXT: it ended with the report above." })
      );
      $("temp-text").textContent = "";
      return;
    }
    const words = window.TempWords.describe(temp, pieces);
    const rows = words.records.map((r) => {
      const swatch = Element("span", { className: "swatch" });
      swatch.style.background = r.colour.hex;
      return Element("tr", { className: r.zeros ? "zeros" : "" }, [
        Element("td", { className: "number", textContent: String(r.index) }),
        Element("td", {}, [swatch, `lc ${r.colour.number} (${r.colour.name})`]),
        Element("td", { className: "number", textContent: `(${r.from.join(", ")})` }),
        Element("td", { className: "number", textContent: `(${r.to.join(", ")})` }),
        Element("td", { textContent: r.zeros ? "four zeros: no piece" : "" }),
      ]);
    });
    const table = Element("table", {}, [
      Element("thead", {}, [
        Element("tr", {}, ["Record", "Colour", "From", "To", ""].map(
          (heading) => Element("th", { scope: "col", textContent: heading }))),
      ]),
      Element("tbody", {}, rows),
    ]);
    place.replaceChildren(...words.sentences.map((s) => Element("p", { textContent: s })));
    if (rows.length) place.append(table);
    $("temp-text").textContent = Text(temp);
  }

  // A drawing's file is read and cut in a few milliseconds: the page is left as it is
  // until quelb's result is there, for any change to it has the browser lay out and
  // paint the page in between, which on a busy machine takes longer than the cut.
  // Only a drawing that takes longer says so meanwhile.
  const kSayReadingAfterMs = 250;

  // --- A drawing chosen: quelb first, so that its bytes are ready to save at once.
  async function Open(file, chosenAt) {
    const ticket = ++opened;
    if ($("notices").firstChild) $("notices").replaceChildren();
    const slow = setTimeout(() => {
      if (ticket === opened) SetStatus(`Reading ${file.name}…`, "working");
    }, kSayReadingAfterMs);
    // quelb's instance is ready: the one that ran the warm-up (made afresh while the
    // browser reads the file, after a run that broke down).
    let unread = null;
    let readMs;
    const reading = file.arrayBuffer().then(
      (contents) => {
        readMs = performance.now() - chosenAt;
        return new Uint8Array(contents);
      },
      (error) => {
        unread = error;
        throw error;
      }
    );
    try {
      const quelb = await Cut(reading);
      const bytes = await reading;
      const files = new Map([[kInput, bytes]]);
      if (ticket !== opened) return;
      const temp = quelb.status === 0 ? quelb.files.get("TEMP.TXT") : undefined;
      ForgetDownloads();
      ShowOutcome(file.name, quelb, temp);
      const ready = performance.now() - chosenAt;
      clearTimeout(slow);
      shown = { name: file.name, bytes, temp };
      $("result").hidden = false;
      // Where the time went: the browser's reading of the file, and quelb's run.
      Object.assign($("status").dataset, {
        readyMs: ready.toFixed(2),
        readMs: readMs.toFixed(2),
        runMs: quelb.ms.toFixed(2),
      });
      const saved = temp ? "TEMP.TXT" : "the report";
      SetStatus(`${file.name}: ${saved} ready ${ready.toFixed(1)} ms after the file was chosen; ` +
        "checking and drawing…", "working");

      const check = await Run(window.createQuelbCheck, { files });
      if (ticket !== opened) return;
      const pieces = ShowFindings(check);
      ShowTemp(temp, pieces);
      await Draw(ticket);
      if (ticket !== opened) return;
      const total = performance.now() - chosenAt;
      SetStatus(`${file.name}: ${saved} ready ${ready.toFixed(1)} ms after the file was chosen, ` +
        `checked and drawn after ${total.toFixed(1)} ms.`, "done");
    } catch (error) {
      clearTimeout(slow);
      if (ticket !== opened) return;
      if (unread) {
        Refused(`The browser refused to read ${file.name}`, unread);
        SetStatus(`${file.name} could not be read.`, "failed");
      } else {
        Refused(`A program could not run on ${file.name}: the browser stopped it`, error);
        SetStatus(`${file.name}: stopped.`, "failed");
      }
    }
  }

  async function Redraw() {
    if (!shown) return;
    const ticket = opened;
    SetStatus(`Drawing ${shown.name}…`, "working");
    try {
      await Draw(ticket);
      if (ticket === opened) SetStatus(`${shown.name}: drawn.`, "done");
    } catch (error) {
      Refused("quelb-svg could not run: the browser stopped it", error);
      SetStatus(`${shown.name}: stopped.`, "failed");
    }
  }

  function TakeDrop(event) {
    event.preventDefault();
    document.body.classList.remove("dragging");
    if ($("file").disabled) {
      Note("The programs are not ready yet: drop the file again in a moment.");
      return;
    }
    const files = event.dataTransfer ? event.dataTransfer.files : null;
    if (!files || files.length === 0) {
      Note("What was dropped is no file (the browser gives a page dropped files only, not text or links).");
      return;
    }
    Open(files[0], event.timeStamp);
    if (files.length > 1) {
      Note(`${files.length} files were dropped: only the first, ${files[0].name}, is opened.`);
    }
  }

  function Listen() {
    $("choose").addEventListener("click", () => $("file").click());
    $("file").addEventListener("change", (event) => {
      const file = event.target.files[0];
      if (file) Open(file, event.timeStamp);
    });
    $("all").addEventListener("change", Redraw);
    document.addEventListener("dragover", (event) => {
      event.preventDefault();
      document.body.classList.add("dragging");
    });
    document.addEventListener("dragleave", (event) => {
      if (!event.relatedTarget) document.body.classList.remove("dragging");
    });
    document.addEventListener("drop", TakeDrop);
  }

  // A drawing of the page's own, near the most that quelb cuts (3000 pieces): a grid
  // of 36 by 36 lines, each reaching past the others' ends, and its two diagonals
  // through its crossings, which the cut makes into 2736 pieces.
  function WarmUpDrawing() {
    const n = 36;
    const lines = ["hd", "lc 1"];
    for (let k = 0; k < n; ++k) lines.push(` -1 ${k} ${n} ${k}`, ` ${k} -1 ${k} ${n}`);
    lines.push("lc 2", ` 0 0 ${n - 1} ${n - 1}`, ` 0 ${n - 1} ${n - 1} 0`, "lc2", "");
    return Uint8Array.from(lines.join("\r\n"), (c) => c.charCodeAt(0));
  }

  // The first runs of each program compile it and show that this browser runs it:
  // quelb on a line of three numbers (it ends with a report, through the programs' own
  // error path), then all three on the page's own drawing. Those runs also have the
  // browser compile the programs' busiest code fully, ahead of the user's drawing:
  // a browser first runs WebAssembly from a quick translation, and only the code that
  // ran for a while gets its fast one, compiled meanwhile. In Chromium quelb's busiest
  // code is all compiled so after six to eight runs on this drawing (after three, its
  // first run on a drawing of the user's still had more of it compiled, and ran half
  // as fast again), quelb-check's and quelb-svg's after three.
  const kWarmUpRuns = { quelb: 8, others: 3 };

  async function WarmUp() {
    const short = await Cut(Uint8Array.from(" 0 0 4\r\n", (c) => c.charCodeAt(0)));
    if (short.status !== 255) throw new Error(`quelb on a line of three numbers ended with status ${short.status}`);
    const drawing = WarmUpDrawing();
    let cut;
    for (let k = 0; k < kWarmUpRuns.quelb; ++k) cut = await Cut(drawing);
    if (cut.status !== 0) throw new Error(`quelb on the page's own drawing ended with status ${cut.status}`);
    const files = new Map([[kInput, drawing], ["TEMP.TXT", cut.files.get("TEMP.TXT")]]);
    for (let k = 0; k < kWarmUpRuns.others; ++k) {
      await Run(window.createQuelbCheck, { files });
      await Run(window.createQuelbSvg, { args: [kInput, "TEMP.TXT", "-o", "picture.svg"], files });
    }
  }

  async function Start() {
    if (typeof WebAssembly !== "object") {
      Refused("This browser runs no WebAssembly, so the programs cannot run in this page", "turned off, or a browser too old");
      SetStatus("The programs cannot run in this browser.", "failed");
      return;
    }
    const factories = { "quelb.js": "createQuelb", "quelb-check.js": "createQuelbCheck", "quelb-svg.js": "createQuelbSvg" };
    const missing = Object.keys(factories).filter((file) => typeof window[factories[file]] !== "function");
    if (missing.length || !window.QuelbRunner || !window.TempWords) {
      Refused("The browser did not load the page's programs", `${missing.join(", ") || "its scripts"}: they must lie beside index.html`);
      SetStatus("The programs are missing.", "failed");
      return;
    }
    try {
      await WarmUp();
    } catch (error) {
      Refused("The browser refused to run the programs' WebAssembly", error);
      SetStatus("The programs cannot run in this browser.", "failed");
      return;
    }
    Listen();
    $("file").disabled = false;
    $("choose").disabled = false;
    SetStatus("Ready: choose a drawing, or drop one on the page.", "ready");
  }

  Start();
})();
