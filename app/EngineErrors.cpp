/*
 * Maps an engine error code to a translated message by searching a constant table, and returns an
 * empty string when the code is not in it.
 */
#include "EngineErrors.h"

#include <QCoreApplication>
#include <iterator>

namespace {

// text is the untranslated source string and also the key for the translation lookup.
// QT_TRANSLATE_NOOP merely marks it for extraction, so its context must match the one used in
// engineErrorText.
struct ErrorText {
    int code;
    const char* text;
};

// Codes 6 and 11 are never raised by the engine; their texts stay so that
// every message of the product can still be translated and looked up.
const ErrorText kErrorTexts[] = {
    {1, QT_TRANSLATE_NOOP("MainWindow", "O ficheiro não possui extensão...")},
    {2, QT_TRANSLATE_NOOP("MainWindow", "Ocorreu um erro durante a leitura do ficheiro Wave.")},
    {3, QT_TRANSLATE_NOOP("MainWindow", "Ocorreu um erro na escrita do ficheiro Wave.\n"
                                        "O ficheiro poderá estar a ser utilizado por outra aplicação.")},
    {4, QT_TRANSLATE_NOOP("MainWindow", "Não foi possível inicializar o processamento de áudio.")},
    {5, QT_TRANSLATE_NOOP("MainWindow", "Não foi possível inicializar o \"streaming\" de áudio.")},
    {6, QT_TRANSLATE_NOOP("MainWindow", "Ficheiro inválido.")},
    {7, QT_TRANSLATE_NOOP("MainWindow", "O formato do ficheiro de entrada não é suportado.")},
    {8, QT_TRANSLATE_NOOP("MainWindow", "O formato do ficheiro de saída deve ser Wave.")},
    {9, QT_TRANSLATE_NOOP("MainWindow", "Ocorreu um erro durante o processamento do efeito.")},
    {10, QT_TRANSLATE_NOOP("MainWindow", "A frequência de amostragem deste ficheiro não é suportada "
                                         "pelo dispositivo de áudio actual.")},
    {11, QT_TRANSLATE_NOOP("MainWindow", "Os ficheiros de origem e destino são idênticos")},
};

} // namespace

QString engineErrorText(int code)
{
    for (const ErrorText& entry : kErrorTexts) {
        // Translated at each call, so a change of language takes effect on the next message. Codes
        // are matched by value, so the table's order is free.
        if (entry.code == code)
            return QCoreApplication::translate("MainWindow", entry.text);
    }
    return QString();
}
