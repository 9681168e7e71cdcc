/*
 * Supplies the HTML fragment of the search form and its script. The script sends q and soglia to
 * /api/cerca, then fills a table from the JSON reply or shows the error text. ServiceHomePage
 * places this fragment at the end of the service page.
 */
#include "protocol/SearchBox.h"

namespace kivo::service {

std::string SearchBoxHtml()
{
    // The answer is shown through textContent only: names from the lists and the searched text
    // never become markup.
    return R"(<h2>Prova una ricerca</h2>
<form id="cerca">
<label>Nominativo o numero di documento <input id="q" name="q" size="50" maxlength="1000" autofocus></label>
<label>Soglia <input id="soglia" name="soglia" type="number" min="0.5" max="1" step="0.01" value="0.90"></label>
<button type="submit">Cerca</button>
</form>
<p id="esito"></p>
<table id="risultati" border="1" cellpadding="4" style="border-collapse:collapse" hidden>
<thead><tr><th>Lista</th><th>Id</th><th>Nome in lista</th><th>Nome o alias trovato</th><th>Punteggio</th><th>Parole appaiate</th></tr></thead>
<tbody></tbody>
</table>
<script>
document.getElementById('cerca').addEventListener('submit', async (event) => {
  event.preventDefault();
  const esito = document.getElementById('esito');
  const tabella = document.getElementById('risultati');
  const corpo = tabella.querySelector('tbody');
  corpo.replaceChildren();
  tabella.hidden = true;
  const parametri = new URLSearchParams({q: document.getElementById('q').value,
                                         soglia: document.getElementById('soglia').value});
  try {
    const risposta = await fetch('/api/cerca?' + parametri);
    const dati = await risposta.json();
    if (!risposta.ok) { esito.textContent = 'Errore: ' + dati.errore; return; }
    esito.textContent = dati.risultati.length === 0
        ? 'Nessun risultato per "' + dati.normalizzato + '".'
        : dati.risultati.length + ' risultati per "' + dati.normalizzato + '" (soglia ' + dati.soglia + ').';
    for (const r of dati.risultati) {
      const riga = corpo.insertRow();
      const coppie = r.documento ? 'numero di documento'
          : r.coppie.map(c => c.cercata + ' = ' + c.in_lista + ' (' + c.somiglianza.toFixed(2) + ')').join(', ');
      for (const testo of [r.lista, r.id, r.nome, r.alias, r.punteggio.toFixed(3), coppie])
        riga.insertCell().textContent = testo;
    }
    tabella.hidden = dati.risultati.length === 0;
  } catch (errore) {
    esito.textContent = 'Il servizio non risponde: ' + errore;
  }
});
</script>
)";
}

}  // namespace kivo::service
