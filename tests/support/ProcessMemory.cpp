/*
 * Reads the process's own memory figures from Linux's /proc/self and resets its peak resident
 * size.
 */
#include "support/ProcessMemory.h"

#include <QByteArray>
#include <QFile>

#include <malloc.h>

namespace tessaly::test {

double StatusMb(const char* field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(QByteArray(field) + ':'))
            return line.mid(int(qstrlen(field)) + 1).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return -1;
}

bool ResetPeakMemory() {
    // Returning freed heap pages first lowers the resident size that the peak is then reset to.
    malloc_trim(0);
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    // Writing "5" to clear_refs resets VmHWM; only a full one-byte write counts as success.
    return refs.open(QIODevice::WriteOnly) && refs.write("5") == 1;
}

}  // namespace tessaly::test
