// The libraries as the page's script sees them: the converter form with its
// eight fields and four commands, and the answers of web/answers.h. Built by
// emscripten only (web/CMakeLists.txt); the page's script converts nothing
// itself, and nothing here converts either.

#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <cstddef>
#include <string>

#include "form/converterform.h"
#include "web/answers.h"

namespace codeforge::web {

namespace {

/// Bytes made in the module as a new Uint8Array (a copy: the view points
/// into the module's memory).
emscripten::val bytesOf(const char* data, std::size_t size)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(data);
    return emscripten::val::global("Uint8Array")
        .new_(emscripten::val(emscripten::typed_memory_view(size, bytes)));
}

/// cheatFileWritten as an object: bytes (a Uint8Array), name, kept, problems and
/// error.
emscripten::val writeCheatsForPage(const std::string& bytes, const std::string& fileName,
                                   const std::string& target, const std::string& codes,
                                   const std::string& mapping)
{
    const WrittenCheats written = cheatFileWritten(bytes, fileName, target, codes, mapping);
    emscripten::val answer = emscripten::val::object();
    answer.set("problems", written.problems);
    answer.set("error", written.error);
    answer.set("bytes", bytesOf(written.bytes.data(), written.bytes.size()));
    answer.set("name", written.name);
    answer.set("kept", written.kept);
    return answer;
}

/// applyToRom as an object: bytes (a Uint8Array), name, summary, fields,
/// refused, warnings, checksum and error.
emscripten::val applyToRomForPage(const std::string& romName, const std::string& text,
                                  bool fromCheats, const std::string& cheatBytes,
                                  const std::string& cheatName, const std::string& mappingName,
                                  bool fixChecksum, const std::string& output)
{
    const AppliedCodes applied = applyToRom(romName, text, fromCheats, cheatBytes, cheatName,
                                            mappingName, fixChecksum, output);
    emscripten::val answer = emscripten::val::object();
    answer.set("bytes", bytesOf(applied.bytes.data(), applied.bytes.size()));
    answer.set("name", applied.name);
    answer.set("summary", applied.summary);
    answer.set("fields", applied.fields);
    answer.set("refused", applied.refused);
    answer.set("warnings", applied.warnings);
    answer.set("checksum", applied.checksum);
    answer.set("error", applied.error);
    return answer;
}

} // namespace

EMSCRIPTEN_BINDINGS(codeforge)
{
    using emscripten::class_;
    using emscripten::function;

    // The form as the window holds it: the page moves its controls into
    // these fields, presses a command, and shows the fields again.
    class_<ConverterForm>("ConverterForm")
        .constructor(&makeForm, emscripten::allow_raw_pointers())
        .property("romType", &ConverterForm::m_nRomType)
        .property("code", &ConverterForm::m_strCode)
        .property("address", &ConverterForm::m_strAddress)
        .property("value", &ConverterForm::m_strValue)
        .property("patch", &ConverterForm::m_strPatch)
        .property("details", &ConverterForm::m_strDetails)
        .property("decimal", &ConverterForm::m_nDecimal)
        .property("romSpeed", &ConverterForm::m_nRomSpeed)
        .function("decode", &ConverterForm::Decode)
        .function("encodeFromAddress", &ConverterForm::EncodeFromAddress)
        .function("encodeFromPatch", &ConverterForm::EncodeFromPatch)
        .function("resetAll", &ConverterForm::ResetAll);

    // The codes of a pasted text: the page makes one list per conversion
    // and deletes the one before.
    class_<CodeList>("CodeList")
        .constructor<std::string, std::string, std::string, bool, bool>()
        .function("summary", &CodeList::summary)
        .function("records", &CodeList::records)
        .function("picture", &CodeList::picture)
        .function("place", &CodeList::place);
    function("readCheats", &cheatFileRead);
    function("writeCheats", &writeCheatsForPage);
    function("maxCheatFileSize", &maxCheatFileSize);
    function("openRom", &openRom);
    function("closeRom", &closeRom);
    function("openCodeLog", &openCodeLog);
    function("findInstructions", &findInstructions);
    function("applyToRom", &applyToRomForPage);
    function("maxRomFileSize", &maxRomFileSize);
    function("noCoresHere", &noCoresHere);
}

} // namespace codeforge::web
