#pragma once

#include <QList>
#include <QString>

// The scoreboard's keys as the operator reads them: the keys, then what they do.
struct KeyRow
{
    QString keys;
    QString action;
};

QList<KeyRow> keyTable();
