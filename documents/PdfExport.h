#pragma once

// A saved protocol also kept as PDF: LibreOffice, when it is installed,
// converts the .docx headless. It runs in a profile folder of its own (so that
// it neither meets a LibreOffice the user has open nor another conversion) and
// is ended when it takes longer than the time limit.

#include <QString>

#include <functional>

namespace armscore {

// LibreOffice's program ("soffice") as found on PATH; empty when there is none.
QString officeProgram();

// How long a conversion may take before it is ended.
constexpr int PdfTimeLimitMs = 120000;

// Converts `docx` with `program` and writes the PDF to `target` (atomically).
// `whileWaiting` is called every few tenths of a second while the conversion
// runs, so the window can repaint. False, with the reason in `why`, when no
// PDF came of it; `target` is then untouched.
bool convertToPdf(const QString &program, const QString &docx, const QString &target, bool english, QString &why,
                  int timeLimitMs = PdfTimeLimitMs, const std::function<void()> &whileWaiting = {});

} // namespace armscore
