#pragma once
// Reading the service's answers. Elements are selected by their names as written in the answer
// ("//*/indice", "//*/cerca_dettaglioResult"), whatever namespace the answer declares for them.
// Both readers work on bytes alone, with no program around them.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// One "indice" element of a cerca_indice answer: the texts of its children "nome", "dborigine" and
// "id_db_origine", each absent when the element has no such child.
struct IndexRecord {
    std::optional<QString> nome;
    std::optional<QString> dborigine;
    std::optional<QString> idDbOrigine;
};

// What an answer says about itself besides its content.
struct AnswerState {
    QString parseError;            // the parser's reason when the answer is not well-formed XML
    std::optional<QString> fault;  // the reason of a SOAP Fault the answer carries (possibly empty)
};

// The records in document order. When the answer is not well-formed XML, state->parseError gets the
// parser's reason and the result is empty. A Fault anywhere in the answer is reported in state->fault.
std::vector<IndexRecord> ParseIndexAnswer(const QByteArray& answer, AnswerState* state);

// A cerca_lotto answer: the records of each searched element in order ("esito"), and the list
// date records ("date"). State as for ParseIndexAnswer.
struct BatchAnswer {
    std::vector<std::vector<IndexRecord>> outcomes;
    std::vector<IndexRecord> dates;
};
BatchAnswer ParseBatchAnswer(const QByteArray& answer, AnswerState* state);

// The detail lines of a cerca_dettaglio answer: the text of every child of every
// "cerca_dettaglioResult" element, in document order. State as for ParseIndexAnswer.
QStringList ParseDetailAnswer(const QByteArray& answer, AnswerState* state);
