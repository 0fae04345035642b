#pragma once
// Joins PDF files that QPdfWriter wrote into one file, page after page,
// streaming: each part's objects are copied renumbered as they are read, the
// cross-reference lines spooled to a temporary file and appended at the end,
// each part's page tree hung under one root. What it holds is one part's
// object offsets and one object's dictionary, whatever the number of parts
// or pages. It reads only files written by this program, but checks them
// anyway and refuses anything it does not expect with a reason: each part
// read once, in bounded blocks, each block checked before it is written.
// After a refusal the target is incomplete, for the caller to remove (a first
// part refused before its objects leaves the target as it was).
//
//   PdfJoin join(target);
//   if (!join.append(first, &error) || !join.append(second, &error) || !join.finish(&error)) ...
#include <QString>
#include <memory>

namespace qevra::output {

class PdfJoin {
public:
    explicit PdfJoin(const QString &target);
    ~PdfJoin();
    PdfJoin(const PdfJoin &) = delete;
    PdfJoin &operator=(const PdfJoin &) = delete;

    // The pages of `part` after those appended so far; the first part gives
    // the document its header, information and catalogue. False with
    // `error` set when the part cannot be read or the target written.
    bool append(const QString &part, QString *error = nullptr);
    // The cross-reference table and the trailer written, the file closed.
    bool finish(QString *error = nullptr);
    // Pages appended so far.
    int pages() const;

private:
    struct State;
    std::unique_ptr<State> m;
};

} // namespace qevra::output
