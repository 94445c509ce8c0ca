// What a TEMP.TXT holds, in plain words: its records read back by the form quelb
// writes (hd, 20 records of a colour line and a coordinate line, lc2; each number in
// a sign position, a blank or a minus sign), with the number of pieces the cut made.
(function (root, define) {
  if (typeof module === "object" && module.exports) module.exports = define();
  else root.TempWords = define();
})(typeof self !== "undefined" ? self : this, function () {
  "use strict";

  const kRecords = 20;
  // quelb-svg's palette, by colour number modulo 6, and the colours' names.
  const kPalette = ["#222222", "#1f77b4", "#d62728", "#2ca02c", "#9467bd", "#ff7f0e"];
  const kColourNames = ["black", "blue", "red", "green", "purple", "orange"];
  // A number of the writer form: its sign position, then digits, a point and an
  // exponent (1.5E+07).
  const kNumber = /([ -])(\d*\.?\d*(?:E[+-]\d+)?)/g;

  function Text(bytes) {
    let text = "";
    for (const byte of bytes) text += String.fromCharCode(byte);
    return text;
  }

  // The four numbers of a coordinate line of the writer form, as written; null when
  // the line is not one.
  function Numbers(line) {
    const numbers = [];
    let end = 0;
    for (const match of line.matchAll(kNumber)) {
      if (match.index !== end || match[2] === "") return null;
      numbers.push((match[1] === "-" ? "-" : "") + match[2]);
      end = match.index + match[0].length;
    }
    return end === line.length && numbers.length === 4 ? numbers : null;
  }

  // The records of a TEMP.TXT, or null when it is not in the form quelb writes.
  function Records(bytes) {
    const lines = Text(bytes).split("\r\n");
    if (lines.length !== 2 * kRecords + 3 || lines[0] !== "hd") return null;
    if (lines[2 * kRecords + 1] !== "lc2" || lines[2 * kRecords + 2] !== "") return null;
    const records = [];
    for (let k = 0; k < kRecords; ++k) {
      const colour = /^lc (\d)$/.exec(lines[1 + 2 * k]);
      const numbers = Numbers(lines[2 + 2 * k]);
      if (!colour || !numbers) return null;
      records.push({
        index: k + 1,
        text: lines[2 + 2 * k],
        line: 3 + 2 * k,
        colour: Number(colour[1]),
        numbers,
        zeros: numbers.every((n) => Number(n) === 0),
      });
    }
    return records;
  }

  // A number as a reader writes it: 0.5 for .5, -0.5 for -.5.
  function Plain(number) {
    return number.replace(/^(-?)\./, "$10.");
  }

  function Count(n, one, many) {
    return `${n} ${n === 1 ? one : many}`;
  }

  function PiecesSentence(pieces) {
    if (pieces === undefined) return null;
    if (pieces > kRecords) {
      return `The cut makes ${pieces} pieces; the 20 records are the first 20 of them, ` +
        `and the other ${pieces - kRecords} are not written.`;
    }
    if (pieces === kRecords) return "The cut makes 20 pieces; the 20 records are all of them.";
    if (pieces === 0) {
      return "The cut makes no pieces: all 20 records hold four zeros each, and nothing " +
        "of the drawing reached TEMP.TXT.";
    }
    return `The cut makes ${Count(pieces, "piece", "pieces")}: ` +
      `${pieces === 1 ? "record 1 is it" : `records 1 to ${pieces} are they`}, and ` +
      `${pieces === kRecords - 1 ? "record 20 holds" : `records ${pieces + 1} to 20 hold`} ` +
      "four zeros each.";
  }

  // describe(bytes, pieces): {sentences, records}; pieces is the number of segments
  // after the cut (from quelb-check's summary) when known. Each record: index, the
  // line of its numbers, colour (number, name, hex), from and to (plain numbers),
  // zeros (all four numbers 0).
  function describe(bytes, pieces) {
    const records = Records(bytes);
    if (!records) {
      return {
        sentences: [
          `These ${bytes.length} bytes are not in the form quelb writes (hd, 20 records of a ` +
            "colour line and a coordinate line, lc2, each line ended by CR LF).",
        ],
        records: [],
      };
    }
    const sentences = [
      `TEMP.TXT is ${bytes.length} bytes in 42 lines, each ended by CR LF: hd, then 20 ` +
        "records of a colour line (lc 1 to lc 5 and lc 0 in turn) and a coordinate line " +
        "x1 y1 x2 y2, then lc2. A record's colour is its place in that turn, not the colour " +
        "its segment had in the drawing.",
    ];
    const piecesSentence = PiecesSentence(pieces);
    if (piecesSentence) sentences.push(piecesSentence);
    const negative = records.find((r) => r.numbers.some((n) => n.startsWith("-")));
    if (negative) {
      sentences.push(
        "Each number stands in a sign position, a blank or a minus sign, with nothing else " +
          `between the numbers (line ${negative.line}: "${negative.text}"` +
          "), so quelb cannot read its own output back: a line whose first number is " +
          "negative does not begin with a blank and is skipped, and one with a negative " +
          'number further on ends quelb with "Illegal function call".'
      );
    } else {
      sentences.push("No number is negative, so quelb would read these lines back as written.");
    }
    return {
      sentences,
      records: records.map((r) => ({
        index: r.index,
        line: r.line,
        colour: { number: r.colour, name: kColourNames[r.colour % 6], hex: kPalette[r.colour % 6] },
        from: [Plain(r.numbers[0]), Plain(r.numbers[1])],
        to: [Plain(r.numbers[2]), Plain(r.numbers[3])],
        zeros: r.zeros,
      })),
    };
  }

  return { describe };
});
