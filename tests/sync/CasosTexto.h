#pragma once
// Tables of texts cleaned for the shop: each case with its reason, what goes
// in, what comes out and a piece of the warning that names the change.

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "sync/TextoLimpio.h"

struct CasoTexto {
    const char* porque;
    QString entrada;
    QString salida;
    const char* cambio;    // a piece of the warning; "" when nothing changes
    bool iframes = false;  // descriptions: the shop's PS_ALLOW_HTML_IFRAME
};

inline void Comprueba(const std::vector<CasoTexto>& casos,
                      const std::function<TextoLimpio(const CasoTexto&)>& limpia) {
    for (const CasoTexto& c : casos) {
        SCOPED_TRACE(std::string(c.porque) + ": " + c.entrada.toStdString());
        const TextoLimpio r = limpia(c);
        EXPECT_EQ(r.texto, c.salida);
        if (*c.cambio == 0) {
            EXPECT_TRUE(r.cambios.isEmpty()) << r.cambios.join('|').toStdString();
        } else {
            EXPECT_TRUE(r.cambios.join('|').contains(QString::fromUtf8(c.cambio)))
                << r.cambios.join('|').toStdString();
        }
    }
}
