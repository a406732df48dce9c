#pragma once

#include <QString>

// Deletes whatever is at `path` without following a link there.
void removeWithoutFollowing(const QString& path);
