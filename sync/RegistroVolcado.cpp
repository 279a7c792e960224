#include "sync/RegistroVolcado.h"

#include <QDate>
#include <QTime>
#include <cstdio>

#include "core/Ficheros.h"

int RegistroVolcado::Suscribe(Oyente oyente) {
    oyentes_.emplace_back(siguiente_, std::move(oyente));
    return siguiente_++;
}

void RegistroVolcado::Retira(int id) {
    std::erase_if(oyentes_, [id](const auto& o) { return o.first == id; });
}

QString RegistroVolcado::ConSello(const QString& texto) {
    return QStringLiteral("[") + QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")) +
           QStringLiteral(" ") + QTime::currentTime().toString(QStringLiteral("HH:mm:ss")) +
           QStringLiteral("] ") + texto;
}

void RegistroVolcado::Registra(TipoLinea tipo, const QString& texto) {
    const QString linea = ConSello(texto);
    if (tipo == TipoLinea::Depuracion) {
        std::fprintf(stderr, "%s\n", linea.toUtf8().constData());
        return;
    }
    if (!RutaLog.isEmpty()) EscribeFichero(RutaLog, QStringLiteral("TC"), linea);
    // A listener may subscribe or leave while it is told: walk a copy.
    const auto oyentes = oyentes_;
    for (const auto& [id, oyente] : oyentes) oyente(tipo, linea);
}
