#pragma once

#include <array>
#include <string_view>

namespace codeforge {

// Resource numbers of the window side.
inline constexpr int IDD_ABOUTBOX = 100;
inline constexpr int IDS_ABOUTBOX = 101;
inline constexpr int IDD_CONVERTER_DIALOG = 102;
inline constexpr int IDR_MAINFRAME = 128;
inline constexpr int IDB_ABOUT = 132;

// Control numbers of IDD_CONVERTER_DIALOG.
inline constexpr int IDC_STATIC = -1;
inline constexpr int IDC_CODE = 1000;
inline constexpr int IDC_ADDRESS = 1002;
inline constexpr int IDC_PATCH = 1003;
inline constexpr int IDC_VALUE = 1004;
inline constexpr int IDC_DECODE = 1005;
inline constexpr int IDC_HIROM = 1006;
inline constexpr int IDC_DETAILS = 1007;
inline constexpr int IDC_ENCODE_ADDRESS = 1008;
inline constexpr int IDC_ENCODE_PATCH = 1009;
inline constexpr int IDC_LOROM = 1010;
inline constexpr int IDC_DECIMAL = 1011;
inline constexpr int IDC_RESET_ALL = 1013;
inline constexpr int IDC_FASTROM = 1014;
inline constexpr int IDC_SLOWROM = 1015;

/// Texts shown by the window side.
inline constexpr std::string_view kConverterCaption = "Codeforge v0.4";
inline constexpr std::string_view kAboutCaption = "About Codeforge";
/// String IDS_ABOUTBOX: the entry that opens the About box.
inline constexpr std::string_view kAboutEntry = "&About Codeforge...";
/// The note under the Details box: four lines, no line feed at the end.
inline constexpr std::string_view kNoteText =
    "*  Add 1 if m=0 (16 bit memory/accumulator).\n"
    "** Opcode is 1 byte, but program counter value pushed onto stack is\n"
    "    incremented by 2 allowing for optional signature byte.\n"
    "+  Add 1 byte if x=0 (16-bit index registers).";

/// Client areas in dialog units.
inline constexpr int kConverterWidthUnits = 299;
inline constexpr int kConverterHeightUnits = 166;
inline constexpr int kAboutWidthUnits = 242;
inline constexpr int kAboutHeightUnits = 39;

enum class ControlKind { Edit, PushButton, RadioButton, Label, Note, GroupBox };

/// Style facts of a control, or-ed together.
enum ControlStyle : unsigned {
    StyleTabStop = 1u << 0,
    StyleGroup = 1u << 1, ///< begins a group (a radio group runs to the next one)
    StyleBorder = 1u << 2,
    StyleUpperCase = 1u << 3,
    StyleAutoHScroll = 1u << 4, ///< an edit scrolls sideways; a multi-line one does not wrap
    StyleReadOnly = 1u << 5,
    StyleMultiLine = 1u << 6,
    StyleSunken = 1u << 7,
};

/// One control of a dialog template: position and size in dialog units.
struct ControlSpec {
    ControlKind kind;
    int id;
    std::string_view text;
    int x;
    int y;
    int w;
    int h;
    unsigned style;
};

namespace layout_detail {
inline constexpr unsigned kInputEdit =
    StyleBorder | StyleTabStop | StyleUpperCase | StyleAutoHScroll;
inline constexpr unsigned kLabel = StyleGroup;
} // namespace layout_detail

/// IDD_CONVERTER_DIALOG: the 27 controls in template order, which is also
/// their stacking order (first on top) and the order of the Tab key.
inline constexpr std::array<ControlSpec, 27> kConverterControls{{
    {ControlKind::Edit, IDC_CODE, "", 77, 2, 70, 12, layout_detail::kInputEdit},
    {ControlKind::PushButton, IDC_DECODE, "DECODE", 149, 2, 35, 11, StyleTabStop},
    {ControlKind::Edit, IDC_ADDRESS, "", 77, 17, 46, 12, layout_detail::kInputEdit},
    {ControlKind::Edit, IDC_VALUE, "", 128, 17, 19, 13, layout_detail::kInputEdit},
    {ControlKind::PushButton, IDC_ENCODE_ADDRESS, "ENCODE", 149, 18, 35, 11, StyleTabStop},
    {ControlKind::Edit, IDC_PATCH, "", 77, 32, 70, 12, layout_detail::kInputEdit},
    {ControlKind::PushButton, IDC_ENCODE_PATCH, "ENCODE", 149, 33, 35, 11, StyleTabStop},
    {ControlKind::RadioButton, IDC_HIROM, "HiRom", 193, 10, 37, 8, StyleGroup},
    {ControlKind::RadioButton, IDC_LOROM, "LoRom", 193, 20, 39, 8, 0},
    {ControlKind::Edit, IDC_DECIMAL, "", 62, 55, 173, 12,
     StyleBorder | StyleTabStop | StyleReadOnly | StyleAutoHScroll},
    {ControlKind::Edit, IDC_DETAILS, "", 62, 67, 173, 54,
     StyleBorder | StyleTabStop | StyleReadOnly | StyleMultiLine | StyleAutoHScroll},
    {ControlKind::Note, IDC_STATIC, kNoteText, 6, 126, 232, 37,
     StyleGroup | StyleBorder | StyleSunken},
    {ControlKind::PushButton, IDC_RESET_ALL, "RESET ALL", 192, 33, 44, 11, StyleTabStop},
    {ControlKind::Label, IDC_STATIC, "Game Genie Code", 15, 4, 59, 8, layout_detail::kLabel},
    {ControlKind::Label, IDC_STATIC, "SNESAdvance Patch", 3, 34, 70, 8, layout_detail::kLabel},
    {ControlKind::Label, IDC_STATIC, "ROM Address : Value", 4, 19, 70, 8, layout_detail::kLabel},
    {ControlKind::GroupBox, IDC_STATIC, "ROM Type", 187, 0, 54, 31, 0},
    {ControlKind::Label, IDC_STATIC, "Hexadecimal", 18, 68, 42, 8, layout_detail::kLabel},
    {ControlKind::Label, IDC_STATIC, "Mnemonic", 26, 77, 34, 8, layout_detail::kLabel},
    {ControlKind::Label, IDC_STATIC, "Addressing Mode", 4, 85, 56, 8, layout_detail::kLabel},
    {ControlKind::Label, IDC_STATIC, "Decimal Modifier", 7, 57, 53, 8, layout_detail::kLabel},
    {ControlKind::GroupBox, IDC_STATIC, "Details", 2, 48, 239, 118, 0},
    {ControlKind::Label, IDC_STATIC, "Bytes", 42, 93, 18, 8, layout_detail::kLabel},
    {ControlKind::Label, IDC_STATIC, "More Info", 29, 101, 31, 8, layout_detail::kLabel},
    {ControlKind::GroupBox, IDC_STATIC, "ROM Type II", 244, 0, 54, 31, 0},
    {ControlKind::RadioButton, IDC_FASTROM, "FastRom", 250, 10, 41, 8, StyleGroup},
    {ControlKind::RadioButton, IDC_SLOWROM, "SlowRom", 250, 20, 43, 8, 0},
}};

} // namespace codeforge
