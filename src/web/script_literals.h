#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

// Texts and values go into page script only as literals built here, never
// pasted into script source, so that whatever they contain (quotes, line
// breaks, "</script>", script of its own) arrives as data and runs nothing.

// A JSON string literal of `text`, also valid as a JavaScript string literal.
// Every code unit that could end the literal, break a line or matter to an
// HTML or script parser is written as a \u escape; lone surrogates survive.
QString jsonStringLiteral(const QString& text);

// A literal for a text, a boolean, an integer, a finite number or null (any
// other value, and an invalid one, is written as null).
QString scriptLiteral(const QVariant& value);

// A JavaScript array literal of texts.
QString scriptArrayLiteral(const QStringList& texts);

// A JavaScript array literal of values, as scriptLiteral writes each.
QString scriptArrayLiteral(const QVariantList& values);
