/*
 * Turns a finished check of one file into a caption and a drawing of its pieces, reading check.run
 * without changing it.
 */
#include "svg/cut_view.h"

#include "errors/message_table.h"

namespace quelb::svg {

std::string CutNote(const check::FileCheck& check) {
  if (check.run.error) {
    return std::string("quelb's cut fails: ") +
           std::string(ErrorMessageText(check.run.error->word()));
  }
  const std::size_t pieces = check.run.pieces.size();
  std::string note = "quelb's cut makes " + std::to_string(pieces) +
                     (pieces == 1 ? " piece" : " pieces") + "; TEMP.TXT holds ";
  // Tested before the plural below: 21 pieces give "the first 20", 20 give "all 20" and 1 gives
  // "it".
  if (pieces > 20) return note + "the first 20";
  if (pieces == 0) return note + "none of them";
  return note + (pieces == 1 ? "it" : "all " + std::to_string(pieces));
}

PlotDrawing EveryPiece(const check::FileCheck& check) {
  PlotDrawing drawing;
  const std::size_t pieces = check.run.pieces.size();
  drawing.title = "every piece of the cut (" + std::to_string(pieces) + ")";
  // Counting from 1 gives the first piece colour 1; a multiple of kPaletteSize gets 0.
  for (std::size_t k = 1; k <= pieces; ++k) {
    const Segment& s = check.run.pieces[k - 1];
    drawing.segments.push_back({s.x1, s.y1, s.x2, s.y2, static_cast<int>(k % kPaletteSize)});
  }
  return drawing;
}

}  // namespace quelb::svg
