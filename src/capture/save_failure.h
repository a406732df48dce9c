#pragma once

#include <QString>

class QWidget;

// The reason a screenshot could not be saved, in the player's words: the
// system's reasons for the common cases (no space left, no permission, the
// folder missing) in Chinese; any other reason as the system gave it.
QString saveFailureReason(const QString& systemReason);

// Tells the player that the screenshot could not be saved to `path` and why,
// in a warning box titled with the product's name, wide enough for its
// frame to show that title whole. Returns once the player closed it.
void tellScreenshotNotSaved(const QString& path, const QString& systemReason,
                            QWidget* owner = nullptr);
