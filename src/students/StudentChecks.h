#pragma once

#include "db/Database.h"

#include <QString>

#include <optional>

namespace tessaly::students {

// The checks of a student's identity boxes in the registry.

// "Não posso aceitar gravar sem que haja um nome de aluno informado."
QString EmptyNameMessage();
// "Este aluno já está cadastrado, não posso permitir que o adicione outra vez."
QString DuplicateStudentMessage();
// "Este CPF está incorreto, por favor, reveja o número, quer tentar digitá-lo outra vez?"
QString WrongParentCpfQuestion();

// The identity columns looked at for duplicates.
enum class StudentIdColumn { Cpf, Rg };

// How many students hold `value` in the column, compared as stored (formatted text); the student
// being edited (`except`) does not count. An empty CPF (no digit typed) and an empty RG are never
// looked up: the count is 0.
int CountStudentsWith(db::Database& db, StudentIdColumn column, const QString& value, std::optional<qint64> except);

// A student is taken for registered already when two or more other students hold the same CPF
// (or RG); one other does not block.
bool IsRegisteredAlready(db::Database& db, StudentIdColumn column, const QString& value, std::optional<qint64> except);

// A parent's CPF box: true when it needs the question (something typed that is not a valid CPF).
// Nothing typed is no CPF at all and passes.
bool ParentCpfNeedsQuestion(const QString& text);

}  // namespace tessaly::students
