#include "cli/port.h"

#include "cli/outbuffer.h"
#include "cli/romcontext.h"
#include "cli/streams.h"
#include "disasm/trace.h"
#include "report/portrecord.h"

namespace codeforge::cli {

int runPort(const PortRequest& request, std::ostream& out, std::ostream& err)
{
    const Result<RomContext> from = RomContext::open(request.from, std::nullopt, std::nullopt, err);
    if (!from) {
        err << "codeforge-cli: " << from.message() << '\n';
        return 2;
    }
    const Result<RomContext> to = RomContext::open(request.to, std::nullopt, std::nullopt, err);
    if (!to) {
        err << "codeforge-cli: " << to.message() << '\n';
        return 2;
    }
    const disasm::CodeMap fromCode =
        disasm::traceCode(disasm::romBytes(from->image().rom()), from->mapping());
    // The other image's trace is not needed: its bytes are searched.
    const disasm::CodeMap none;
    const report::PortImage a{from->image(), from->mapping(), from->speed(), fromCode};
    const report::PortImage b{to->image(), to->mapping(), to->speed(), none};

    OutBuffer buffer(out);
    RecordWriter writer(buffer, request.layout, report::portFields());
    writer.begin();
    report::PortRecord record;
    int status = 0;
    for (const std::string& text : request.codes) {
        const report::PortedCode ported = report::portCode(text, a, b);
        writer.write(record.values(ported));
        if (!ported.ported) {
            err << "codeforge-cli: \"" << text << "\": " << ported.note << '\n';
            status = 1;
        }
        if (!buffer.good()) {
            return outputFailed(err);
        }
    }
    buffer.flush();
    if (!buffer.good()) {
        return outputFailed(err);
    }
    return status;
}

} // namespace codeforge::cli
