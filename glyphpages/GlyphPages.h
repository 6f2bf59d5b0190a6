#pragma once
// Pictures of the fonts' pages: a 16 x 16 grid per page, each cell the glyph
// in the CJK font with its code, coloured by what the slot holds; and an
// index of all pages with their fill. Needs a QGuiApplication (the companion
// makes one on the offscreen platform).
#include <QColor>
#include <QFont>
#include <QImage>
#include <QString>
#include <QStringList>

#include "glyph/GlyphPageModel.h"

// The CJK font the window uses, found through fontconfig.
QFont GlyphFont(int pixelSize);
// The colour of a cell of each kind (the window's legend uses them too).
QColor SlotColour(SlotKind kind);

QImage RenderGlyphPage(const GlyphPageModel& model, unsigned pageIndex);
QImage RenderGlyphIndex(const GlyphPageModel& model);

// Writes "page-000.png" ... (by page index) and "index.png" into `dir`,
// creating it. False with `error` set when a file cannot be written.
bool WriteGlyphPages(const GlyphPageModel& model, const QString& dir, QStringList* written, QString* error);
