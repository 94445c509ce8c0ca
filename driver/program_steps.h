// Fixed code locations of the program's steps. A run-time error reports the step
// under way, so the same failure always prints the same address. Each service call
// of the reading and writing phases has its own location; the splitting phase has
// one for the whole pass, and the normal end one of its own.
#pragma once

#include "errors/run_time_error.h"
#include "runs/run_context.h"

namespace quelb::Step {

inline constexpr std::uint16_t kCodeSegment = 0x1F6A;
constexpr CodeLocation At(std::uint16_t offset) {
  return {kCodeSegment, offset};
}

// Reading phase.
inline constexpr CodeLocation ReadAssignName = At(0x0031);
inline constexpr CodeLocation ReadNextFreeNumber = At(0x003B);
inline constexpr CodeLocation ReadChannelToReal = At(0x0044);
inline constexpr CodeLocation ReadOpen = At(0x005A);
inline constexpr CodeLocation ReadAtEnd = At(0x006C);
inline constexpr CodeLocation ReadSelect = At(0x007A);
inline constexpr CodeLocation ReadLine = At(0x0089);
inline constexpr CodeLocation ReadLeftPart = At(0x0096);
inline constexpr CodeLocation ReadCompare = At(0x00A2);
inline constexpr CodeLocation ReadFind1 = At(0x00C1);
inline constexpr CodeLocation ReadFind2 = At(0x00E0);
inline constexpr CodeLocation ReadFind3 = At(0x00FF);
inline constexpr CodeLocation ReadCutField1 = At(0x011E);
inline constexpr CodeLocation ReadConvertField1 = At(0x0125);
inline constexpr CodeLocation ReadStoreField1 = At(0x012C);
inline constexpr CodeLocation ReadCutField2 = At(0x014D);
inline constexpr CodeLocation ReadConvertField2 = At(0x0154);
inline constexpr CodeLocation ReadStoreField2 = At(0x015B);
inline constexpr CodeLocation ReadCutField3 = At(0x017C);
inline constexpr CodeLocation ReadConvertField3 = At(0x0183);
inline constexpr CodeLocation ReadStoreField3 = At(0x018A);
inline constexpr CodeLocation ReadCutField4 = At(0x01A7);
inline constexpr CodeLocation ReadConvertField4 = At(0x01AE);
inline constexpr CodeLocation ReadStoreField4 = At(0x01B5);
inline constexpr CodeLocation ReadStoreEntry = At(0x0223);
inline constexpr CodeLocation ReadClose = At(0x0241);

// Splitting phase, as a whole.
inline constexpr CodeLocation SplitAll = At(0x0250);

// Writing phase.
inline constexpr CodeLocation WriteAssignName = At(0x025E);
inline constexpr CodeLocation WriteNextFreeNumber = At(0x0268);
inline constexpr CodeLocation WriteChannelToReal = At(0x0271);
inline constexpr CodeLocation WriteOpen = At(0x0287);
inline constexpr CodeLocation WriteSelectHeader = At(0x0295);
inline constexpr CodeLocation WritePrintHeader = At(0x029F);
inline constexpr CodeLocation WriteColourText = At(0x02C0);
inline constexpr CodeLocation WriteColourJoin = At(0x02C9);
inline constexpr CodeLocation WriteSelectColour = At(0x02D7);
inline constexpr CodeLocation WritePrintColour = At(0x02DE);
inline constexpr CodeLocation WriteNumberText1 = At(0x0305);
inline constexpr CodeLocation WriteNumberText2 = At(0x0312);
inline constexpr CodeLocation WriteNumberJoin1 = At(0x0318);
inline constexpr CodeLocation WriteNumberText3 = At(0x0325);
inline constexpr CodeLocation WriteNumberJoin2 = At(0x032B);
inline constexpr CodeLocation WriteNumberText4 = At(0x0338);
inline constexpr CodeLocation WriteNumberJoin3 = At(0x033E);
inline constexpr CodeLocation WriteAssignLine = At(0x0342);
inline constexpr CodeLocation WriteSelectLine = At(0x0350);
inline constexpr CodeLocation WritePrintLine = At(0x0357);
inline constexpr CodeLocation WriteSelectTrailer = At(0x0371);
inline constexpr CodeLocation WritePrintTrailer = At(0x037B);
inline constexpr CodeLocation WriteClose = At(0x0393);

// The normal end.
inline constexpr CodeLocation EndProgram = At(0x039D);

}  // namespace quelb::Step
