#pragma once

// What the page asks the libraries, answered in JSON text and bytes: the
// codes of a pasted text, a cheat file read and written in another format,
// a ROM image opened, codes applied to it. No emscripten here: bindings.cpp
// hands these to the page's script.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "codes/listreading.h"
#include "codes/memorymap.h"
#include "form/converterform.h"
#include "report/rompicture.h"
#include "workspace/romworkspace.h"

namespace codeforge::web {

/// The codes of a pasted text, read once, line by line as a plain list and
/// the cheat list window's paste read them (readPlainLine, pastedCheats):
/// lines end with LF, CRLF or CR; the codes first, joined by "+", ",", ";"
/// or blanks, and the rest of the line the description of each ("7E1090??
/// Pick a level"). A line whose first word holds no code is read as a code
/// (its error shown) when it is that word alone, and passed over as text
/// when more follows ("Infinite lives: 7E0DBE09"), its number told; a line
/// starting with "#" is a comment unless codes follow the "#".
/// The page asks for the records of the rows it shows; each is made when
/// asked for. With `withRom` and an image open, as `convert --rom`: the
/// mapping and speed not named come from its header, and each record tells
/// the byte the code replaces. With `chipGuess`, as `convert --chip-guess`:
/// the note of a code whose mapping is guessed names the chip cartridges
/// that would read its address otherwise.
class CodeList {
public:
    CodeList(std::string text, const std::string& mappingName, const std::string& speedName,
             bool withRom, bool chipGuess);

    /// {"error":null,"fields":[...],"columns":[[key,label],...],"codes":N,
    ///  "errors":N,"problems":N,"described":N,"passedOver":N,
    ///  "passedOverTold":"...","told":"...","warnings":[...]}: the fields
    /// of a code's record (with a ROM image, of the byte too) and last
    /// "description"; the columns of the table (the fields a screen shows,
    /// the description after the input when some code has one);
    /// "described" counts the codes with a description; "told" the codes
    /// read ("7 codes on 9 lines: 5 read, 2 errors, 3 ambiguous."), and the
    /// lines passed over as text, which "passedOverTold" tells alone ("Lines
    /// 3, 9 start with no code and were passed over as text."). "error"
    /// holds a text, and there are no codes, when the open image gives no
    /// mapping.
    [[nodiscard]] std::string summary() const;

    /// The records of `count` codes from the `first` (0-based), or of the
    /// codes with an error or an ambiguity only: [[...],...].
    [[nodiscard]] std::string records(std::size_t first, std::size_t count,
                                      bool problemsOnly) const;
    /// With `withRom` and the image still open: the picture of the image
    /// traced by the list's mapping, each code that patches it marked
    /// (report::pictureJson); "null" otherwise. The first call traces the
    /// image when no one has yet.
    [[nodiscard]] std::string picture() const;
    /// What cell `cell` of that picture holds, with the listing there
    /// (report::cellReportJson); "null" without a picture.
    [[nodiscard]] std::string place(std::size_t cell) const;

private:
    struct Piece {
        std::uint32_t at;   ///< byte offset in the text
        std::uint32_t size; ///< bytes
        std::uint32_t line; ///< 1-based
        std::uint32_t descriptionAt = 0;
        std::uint32_t descriptionSize = 0;
        std::uint32_t lineAt = 0; ///< its whole line, whose codes are judged together
        std::uint32_t lineSize = 0;
        bool read = false;
        CodeLean lean = CodeLean::Either;
        ListReading reading = ListReading::OneWay; ///< as the whole list weighs it
    };

    void readLine(std::string_view line, std::string_view all);
    /// Weighs each code by the list's others, and counts what it tells.
    void weighCodes();
    /// The codes read, and the lines passed over.
    [[nodiscard]] std::string countsText() const;
    /// The lines passed over as text; "" for none.
    [[nodiscard]] std::string passedOverText() const;

    std::string m_text;
    std::optional<Mapping> m_mapping;
    std::optional<Speed> m_speed;
    bool m_chipGuess = false;
    std::weak_ptr<workspace::RomWorkspace> m_rom; ///< the image read with
    std::string m_romError;                       ///< why it gives no mapping
    std::vector<std::string> m_romWarnings;
    bool m_withRom = false;
    std::vector<Piece> m_pieces;
    std::vector<std::uint32_t> m_problems; ///< indexes of the pieces with an error or an ambiguity
    std::size_t m_lines = 0;
    std::size_t m_errors = 0;
    std::size_t m_ambiguous = 0;
    ListLean m_leans; ///< the way the list's codes lean
    std::size_t m_described = 0;
    std::vector<std::uint32_t> m_passedOver; ///< line numbers
    mutable std::optional<report::RomPicture> m_picture;

    /// The image the list was read with, its codes read by the list's
    /// mapping again (another question may have named another); null when
    /// it is open no longer.
    [[nodiscard]] std::shared_ptr<workspace::RomWorkspace> placedRom() const;
    [[nodiscard]] const report::RomPicture* madePicture(const workspace::RomWorkspace& rom) const;
};

/// The instructions of the open image that write the work RAM address of
/// `code` (7E0DBE09), or read it when `access` is "reads", as find --writes
/// and --reads do, read by `mappingName` or the header's mapping, the
/// direct page forms read with `directPage` (one to four hex digits, ""
/// for 0000, as find --dp), each with Game Genie codes that stop the write
/// or store the code's value, ranked as find ranks them (`all`: every match
/// in bytes no path reached, as find --all): {"left_out":"3 more matches
/// ..."|null,"found":[{"line":...,"about":...,"choices":[[codes,
/// what],...]},...]}, the fields of report::FindRecord a screen shows and its
/// choices; "null" when no image is open, the image gives no mapping, or
/// `code` is no work RAM code; {"error":"..."} for a direct page that is no
/// such number.
std::string findInstructions(const std::string& code, const std::string& mappingName,
                             const std::string& access, const std::string& directPage, bool all);

/// A cheat file read, format told from its content (the name breaks a tie):
/// {"usable":bool,"format":"retroarch"|null,"entryCount":N,
///  "entries":[[line,enabled,description,codes],...],"problemCount":N,
///  "problems":[[line,message],...]}, at most 1,000 of each listed.
std::string cheatFileRead(const std::string& bytes, const std::string& fileName);

/// A cheat file written in another format.
struct WrittenCheats {
    std::string error;           ///< "" unless nothing was written
    std::string bytes;           ///< the file
    std::string name;            ///< the file name offered
    std::string kept = "[]";     ///< JSON [[line,message],...]: not written as asked
    std::string problems = "[]"; ///< JSON [[line,message],...]: of the input
};

/// A cheat file read and written in `target` (a cheatFormatName), each code
/// in the form `codes` asks (gg, par, raw, keep, or "" for the format's own
/// choice), under `mapping` ("" guesses per code). Nothing is written when
/// the input is no cheat file or the target is unknown.
WrittenCheats cheatFileWritten(const std::string& bytes, const std::string& fileName,
                               const std::string& target, const std::string& codes,
                               const std::string& mapping);

/// Why the page runs no game (try, Try All, a search over states): the
/// line every build that loads no native core says.
std::string noCoresHere();

std::size_t maxCheatFileSize();
std::size_t maxRomFileSize();

/// Opens a ROM image in place of the one open before: {"error":null,
/// "report":{...},"labels":[[key,label],...],"warnings":[...]}, or
/// {"error":"..."} and no image open when the bytes are no usable image.
std::string openRom(const std::string& bytes);

void closeRom();

/// Takes an emulator's code/data log (Mesen's .cdl) for the open image, its
/// trace made anew with it: {"error":null}, or {"error":"..."} (no image
/// open, no log, a log of another game) and nothing changed.
std::string openCodeLog(const std::string& bytes);

/// Codes applied to the open image.
struct AppliedCodes {
    std::string error;           ///< "" unless nothing could be done
    std::vector<char> bytes;     ///< the copy or the patch
    std::string name;            ///< the file name offered
    std::string summary = "[]";  ///< JSON [[code,address,file_offset,old,new,outcome,reason],...]
    std::string fields = "[]";   ///< JSON [[key,label],...] of the summary's values
    std::string refused = "[]";  ///< JSON list of texts: codes and problems left out
    std::string warnings = "[]"; ///< JSON list of texts
    std::string checksum;        ///< "" unless one was written
};

/// Applies codes to a copy of the open image, as `codeforge-cli apply` does:
/// the codes of `text` (`fromCheats` false), or the cheats that are on in
/// the cheat file `cheatBytes`. `output` is "copy", "ips" or "bps".
AppliedCodes applyToRom(const std::string& romName, const std::string& text, bool fromCheats,
                        const std::string& cheatBytes, const std::string& cheatName,
                        const std::string& mappingName, bool fixChecksum,
                        const std::string& output);

/// The converter form, its Details looked up in the bundled table.
ConverterForm* makeForm();

} // namespace codeforge::web
