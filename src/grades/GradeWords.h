#pragma once

#include <QString>

namespace tessaly::grades {

// The words of the grade rules. The grid windows store them without accents, per-student entry
// with accents, older rows may differ in case or carry blanks: compare them with SameWord() only.
namespace words {
inline const QString Aprovado = QStringLiteral("APROVADO");
inline const QString Recuperacao = QStringLiteral("RECUPERAÇÃO");
inline const QString Reprovado = QStringLiteral("REPROVADO");
inline const QString AvaliacaoFinal = QStringLiteral("AVALIAÇÃO FINAL");
inline const QString Transferido = QStringLiteral("TRANSFERIDO");
inline const QString Desistente = QStringLiteral("DESISTENTE");
inline const QString PassouPorPremio = QStringLiteral("PASSOU POR PRÊMIO");
inline const QString NaoPassouPorPremio = QStringLiteral("NÃO PASSOU POR PRÊMIO");
}  // namespace words

// True when two status, situation or prize words are the same word, whatever their case, accents
// and outer blanks: SameWord(" recuperacao", "RECUPERAÇÃO") is true.
bool SameWord(const QString& a, const QString& b);

// A situation that an enrolment status change wrote (TRANSFERIDO, DESISTENTE): no grade rule
// overwrites it.
bool IsLeftClassSituation(const QString& situacao);

}  // namespace tessaly::grades
