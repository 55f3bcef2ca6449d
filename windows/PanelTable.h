// The ten panels of the generator window as data: each panel's menu entry, texts, fields
// and the writer its two buttons run, with the places and sizes they are built at.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <span>

#include "Fields.h"
#include "Unit3.h"

namespace quorvex::panels {

// A panel's entry in the menu: its label's number (6 for Label6), top and caption.
struct MenuRow {
    int number;
    int top;
    const char* caption;
};
constexpr int kMenuLeft = 16;

struct FieldRow {
    quorvex::Field field;
    const char* labelName;
    const char* caption;
    QPoint label;
    QRect box;
};

// A panel with its menu entry and the writer that both its buttons run. Panel n (from 1)
// holds xpButton(2n-1), Preview, and xpButton(2n), Generate Code.
struct PanelRow {
    MenuRow menu;
    quorvex::Writer writer;
    const char* labelNames[3];  // heading, support, description
    const char* heading;
    const char* support;
    int supportLeft;
    int descriptionHeight;
    const char* description;
    QPoint previewAt;  // Generate Code stands at the same top
    std::span<const FieldRow> fields;
};

// Both buttons of every panel.
constexpr QSize kPreviewSize(89, 25);
constexpr int kGenerateLeft = 264;
constexpr QSize kGenerateSize(91, 25);

// In panel order, which is the menu's screen order: Logo Branding (Label6, Panel5) stands
// above Frameless Popup (Label5, Panel6).
std::span<const PanelRow> Panels();

}  // namespace quorvex::panels
