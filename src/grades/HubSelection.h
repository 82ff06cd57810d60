#pragma once

#include "db/Database.h"

#include <QString>

namespace tessaly::grades {

// The statement that built the hub's student list, with its values: a window that browses the same
// students runs it again.
struct StudentListQuery {
    QString sql;
    db::Params params;
    bool isEmpty() const { return sql.isEmpty(); }
};
using ListStatement = StudentListQuery;  // any list of the hub

// What the hub has selected, handed to the windows it opens (they read it, never write it).
struct HubSelection {
    int year = 0;  // cadperiodoletivo.codletivo
    db::Row
        classRow;     // codturmas, turma, turno, peso2, seriehistorico, grauhistorico, serie, codperiodoletivo, QtNotas
    db::Row student;  // codcli, cliente, numchamada, codturma, periodoletivo, codmatricula, status
    StudentListQuery studentList;
    bool showTransferred = false;  // "Mostrar Alunos Transferidos e Desistentes" checked

    int codturma() const { return classRow.value(QStringLiteral("codturmas")).toInt(); }
    int seriehistorico() const { return classRow.value(QStringLiteral("seriehistorico")).toInt(); }
    int codcli() const { return student.value(QStringLiteral("codcli")).toInt(); }
    int codmatricula() const { return student.value(QStringLiteral("codmatricula")).toInt(); }
    QString studentName() const { return student.value(QStringLiteral("cliente")).toString(); }
    bool hasStudent() const { return codmatricula() != 0; }
};

enum class StudentMove { First, Previous, Next, Last };

// The hub's student list as the windows it opens browse it: moving it moves the hub's own list.
class HubNavigator {
public:
    virtual ~HubNavigator() = default;
    virtual HubSelection selection() const = 0;
    // Moves the current student; false when the list is empty.
    virtual bool moveStudent(StudentMove move) = 0;
    virtual int studentRow() const = 0;
    virtual int studentCount() const = 0;
};

}  // namespace tessaly::grades
