/* quelb as a library: the job of the quelb program (read the drawing VKT_TEMP.TXT,
 * cut every segment at its crossings, write the first 20 pieces as TEMP.TXT) in a
 * folder or on bytes in memory, with the program's bytes, reports and statuses, and
 * the findings of quelb-check on bytes.
 *
 * Plain C, usable from any language with a C foreign-function interface. Results
 * come back in opaque objects that the caller frees with the matching free
 * function; nothing is ever printed and no key is awaited.
 *
 * Thread safety: every function may be called from any number of threads at once,
 * and the runs go on side by side: each has its own state, its own folder (opened by
 * name when the run starts; the process's current folder never changes) and its own
 * arithmetic. Two runs in one folder at once exclude each other as two quelb
 * processes there do.
 */
#ifndef QUELB_QUELB_H
#define QUELB_QUELB_H

#include <stddef.h>

#include "quelb/quelb_version.h" /* QUELB_VERSION_MAJOR, _MINOR, _PATCH, QUELB_VERSION */

/* MAJOR * 10000 + MINOR * 100 + PATCH, for comparisons in the preprocessor. */
#define QUELB_VERSION_NUMBER \
  (QUELB_VERSION_MAJOR * 10000 + QUELB_VERSION_MINOR * 100 + QUELB_VERSION_PATCH)

#if defined(_WIN32) && defined(QUELB_SHARED_LIBRARY)
#if defined(QUELB_BUILDING_LIBRARY)
#define QUELB_API __declspec(dllexport)
#else
#define QUELB_API __declspec(dllimport)
#endif
#elif defined(__GNUC__) && !defined(_WIN32)
#define QUELB_API __attribute__((visibility("default")))
#else
#define QUELB_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* The library's version as "MAJOR.MINOR.PATCH", and as QUELB_VERSION_NUMBER gives
 * it: the library loaded, which may be newer than the header compiled against. */
QUELB_API const char* quelb_version(void);
QUELB_API int quelb_version_number(void);

/* Which arithmetic computes the cut. Both give the same results bit for bit. */
typedef enum quelb_arithmetic {
  QUELB_ARITHMETIC_ENVIRONMENT = 0, /* as quelb: software when NO87 is set */
  QUELB_ARITHMETIC_HARDWARE = 1,    /* the numeric unit (software where there is none) */
  QUELB_ARITHMETIC_SOFTWARE = 2
} quelb_arithmetic;

/* The outcome of one run. */
typedef struct quelb_result quelb_result;

/* quelb in folder (the current folder when NULL or empty), exactly as the program
 * runs there: the same TEMP.TXT, lock and errors. A folder that cannot be entered
 * is that run's failure ("Path not found", "Path/File access error", or "Too many
 * files" when the process has no handle left for it), reported as the opening of
 * the drawing. NULL only when no memory is left for the result. */
QUELB_API quelb_result* quelb_run_folder(const char* folder, quelb_arithmetic arithmetic);

/* quelb on size bytes at data as the drawing, in memory: nothing on disk is read or
 * written. data may be NULL when size is 0. NULL only when no memory is left. */
QUELB_API quelb_result* quelb_cut(const void* data, size_t size, quelb_arithmetic arithmetic);

/* 0 when the run ended normally, 255 after an error report. */
QUELB_API int quelb_result_status(const quelb_result* result);

/* The bytes of TEMP.TXT that a run in memory wrote (the program's 42 lines), their
 * number in *size; NULL (and 0) when it wrote none, and for a run in a folder. */
QUELB_API const char* quelb_result_output(const quelb_result* result, size_t* size);

/* The report quelb prints on standard output, exactly (CR LF before and after each
 * report; a failure to close a file adds its own), NUL-terminated, its length in
 * *size when size is not NULL; "" after a normal end. */
QUELB_API const char* quelb_result_report(const quelb_result* result, size_t* size);

/* Every piece of the drawing after the cut, not only the 20 in TEMP.TXT: count
 * pieces of four floats each (x1, y1, x2, y2, endpoints ordered so that x1 <= x2 as
 * the reading stores them), in the order of the cut table. NULL and 0 when the cut
 * did not complete (the run failed before or during it). */
QUELB_API size_t quelb_result_piece_count(const quelb_result* result);
QUELB_API const float* quelb_result_pieces(const quelb_result* result);

QUELB_API void quelb_result_free(quelb_result* result);

/* quelb-check's findings on size bytes at data as a drawing named name (NULL:
 * "VKT_TEMP.TXT"; it shows only in the report). */
typedef struct quelb_check quelb_check;
typedef enum quelb_severity { QUELB_WARNING = 0, QUELB_ERROR = 1 } quelb_severity;

QUELB_API quelb_check* quelb_check_bytes(const void* data, size_t size, const char* name,
                                         quelb_arithmetic arithmetic);
/* quelb-check's exit status: 0 clean, 1 warnings only, 255 when quelb would fail. */
QUELB_API int quelb_check_status(const quelb_check* check);
/* What quelb-check prints: one line a finding, then its summary, each ended by LF. */
QUELB_API const char* quelb_check_report(const quelb_check* check);
QUELB_API size_t quelb_check_finding_count(const quelb_check* check);
/* The finding's line as an editor numbers it (0 for the drawing as a whole), its
 * severity and its text (without the "NAME:LINE: warning: " in front). index below
 * the count. */
QUELB_API long long quelb_check_finding_line(const quelb_check* check, size_t index);
QUELB_API quelb_severity quelb_check_finding_severity(const quelb_check* check, size_t index);
QUELB_API const char* quelb_check_finding_text(const quelb_check* check, size_t index);
QUELB_API void quelb_check_free(quelb_check* check);

#ifdef __cplusplus
}
#endif

#endif /* QUELB_QUELB_H */
