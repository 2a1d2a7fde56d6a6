// The live page: every update comes as one event of /events (the same data as
// /state) and the whole page is drawn again from it. Every text of the event
// is put in with textContent, never as HTML.
'use strict';

(function () {
  var data = null;
  var chosen = null; // the viewer's language, or null to follow the table
  try {
    chosen = window.localStorage.getItem('armscore-language');
  } catch (e) {
    chosen = null;
  }
  if (chosen !== 'en' && chosen !== 'ru') chosen = null;

  function language() {
    return chosen || (data && data.lang === 'en' ? 'en' : 'ru');
  }

  function text(name) {
    var all = data && data.texts && data.texts[language()];
    var value = all ? all[name] : '';
    return typeof value === 'string' ? value : '';
  }

  // A text of the program in both languages, or one typed by the scorer.
  function either(value) {
    if (value && typeof value === 'object') {
      var v = value[language()];
      return typeof v === 'string' ? v : '';
    }
    return typeof value === 'string' ? value : '';
  }

  function filled(template, value) {
    return template.replace('%1', function () { return value; });
  }

  function element(tag, className, content) {
    var e = document.createElement(tag);
    if (className) e.className = className;
    if (content !== undefined && content !== null && content !== '') e.textContent = String(content);
    return e;
  }

  function joined(parts) {
    return parts.filter(function (p) { return typeof p === 'string' && p !== ''; }).join(' \u00b7 ');
  }

  function clear(node) {
    while (node.firstChild) node.removeChild(node.firstChild);
  }

  function puller(p, role) {
    var box = element('div', 'puller ' + role);
    box.appendChild(element('div', 'name', p && p.name));
    if (p && p.team) box.appendChild(element('div', 'team', p.team));
    return box;
  }

  function nextPuller(p) {
    var span = element('span', 'next-puller');
    span.appendChild(element('span', 'name', p.name));
    if (p.team) {
      span.appendChild(document.createTextNode(' '));
      span.appendChild(element('span', 'team', '(' + p.team + ')'));
    }
    return span;
  }

  function placesList(places) {
    var list = element('ol', 'places');
    (places || []).forEach(function (p) {
      var item = element('li');
      item.appendChild(element('span', 'place', p.place));
      var who = element('span', 'who');
      who.appendChild(element('span', 'name', p.name));
      if (p.team) who.appendChild(element('span', 'team', p.team));
      item.appendChild(who);
      item.appendChild(element('span', 'score', p.score > 0 ? p.score : ''));
      list.appendChild(item);
    });
    return list;
  }

  function tableCard(t) {
    var card = element('article', 'table phase-' + (t.phase || 'entry'));
    var head = element('div', 'table-head');
    if (t.table) head.appendChild(element('span', 'table-no', filled(text('table'), t.table)));
    head.appendChild(element('span', 'class', joined([t.weightClass, either(t.arm)])));
    card.appendChild(head);

    if (t.phase === 'fight') {
      card.appendChild(element('div', 'stage', either(t.stageName)));
      var pair = element('div', 'pair fight');
      pair.setAttribute('aria-label', text('fight'));
      pair.appendChild(puller(t.fight && t.fight[0], 'first'));
      pair.appendChild(puller(t.fight && t.fight[1], 'second'));
      card.appendChild(pair);
      var next = (t.next || []).filter(function (p) { return p && p.name; });
      if (next.length > 0) {
        var line = element('div', 'next');
        line.appendChild(element('span', 'next-label', text('getReady')));
        next.forEach(function (p, i) {
          if (i > 0) line.appendChild(element('span', 'sep', ' \u2014 '));
          line.appendChild(nextPuller(p));
        });
        card.appendChild(line);
      }
      var last = t.last || [];
      if (last[0] && last[0].name && last[1] && last[1].name) {
        card.appendChild(element('div', 'last',
          text('lastDecision').replace('%1', function () { return last[0].name; })
                              .replace('%2', function () { return last[1].name; })));
      }
    } else if (t.phase === 'places') {
      card.appendChild(element('div', 'stage', text('places')));
      card.appendChild(placesList(t.places));
    } else {
      card.appendChild(element('div', 'waiting', text('notStarted')));
    }
    return card;
  }

  function finishedCard(f) {
    var card = element('article', 'class');
    card.appendChild(element('h3', null, joined([f.weightClass, either(f.arm)])));
    var meta = [];
    if (f.table) meta.push(filled(text('table'), f.table));
    if (f.pullers) meta.push(text('pullers') + ': ' + f.pullers);
    card.appendChild(element('div', 'meta', joined(meta)));
    card.appendChild(placesList(f.places));
    return card;
  }

  function standingRow(s, rank) {
    var row = element('tr');
    row.appendChild(element('td', 'rank', rank));
    row.appendChild(element('td', 'team-col', s.team));
    row.appendChild(element('td', 'points', s.points));
    for (var k = 0; k < 6; ++k) row.appendChild(element('td', null, (s.places || [])[k] || 0));
    return row;
  }

  // The standings as the program ranked them; teams of one rank in the
  // alphabetical order of the language the page is read in.
  function rankedInLanguage(standings) {
    var collator = new Intl.Collator(language(), { numeric: true, sensitivity: 'base' });
    return standings
      .map(function (s, i) {
        s = s || {};
        return { team: s.team, points: s.points, places: s.places, rank: s.rank > 0 ? s.rank : i + 1, at: i };
      })
      .sort(function (a, b) {
        return a.rank - b.rank || collator.compare(a.team || '', b.team || '') || a.at - b.at;
      });
  }

  function render() {
    if (!data) return;
    var tables = Array.isArray(data.tables) ? data.tables : [];
    var finished = Array.isArray(data.finished) ? data.finished : [];
    var standings = Array.isArray(data.standings) ? data.standings : [];
    var first = tables.find(function (t) { return t && t.eventName; }) || tables[0] || {};

    document.documentElement.lang = language();
    document.title = joined([first.eventName, text('title')]);
    document.getElementById('event-name').textContent = first.eventName || text('title');
    document.getElementById('event-place').textContent = joined([first.venue, first.date]);

    var button = document.getElementById('language');
    button.textContent = text('otherLanguage');
    button.hidden = false;

    var box = document.getElementById('tables');
    clear(box);
    tables.forEach(function (t) { box.appendChild(tableCard(t || {})); });

    var finishedBox = document.getElementById('finished');
    clear(finishedBox);
    finished.forEach(function (f) { finishedBox.appendChild(finishedCard(f || {})); });
    document.getElementById('finished-heading').textContent = text('finishedClasses');
    document.getElementById('finished-section').hidden = finished.length === 0;

    var body = document.getElementById('standings-body');
    clear(body);
    rankedInLanguage(standings).forEach(function (s) { body.appendChild(standingRow(s, s.rank)); });
    document.getElementById('standings-heading').textContent = text('teamStandings');
    document.getElementById('standings-team').textContent = text('team');
    document.getElementById('standings-points').textContent = text('points');
    document.getElementById('standings-section').hidden = standings.length === 0;

    fitNames();
    document.body.setAttribute('data-seq', String(data.seq));
  }

  var online = false;
  // A name too wide for its box at the size of the style (one long word) is
  // made smaller until it fits, down to half that size; only then may it
  // break inside the word.
  function fitNames() {
    var names = document.querySelectorAll('.puller .name');
    Array.prototype.forEach.call(names, function (name) {
      name.style.fontSize = '';
      name.classList.remove('breaks');
      var size = parseFloat(window.getComputedStyle(name).fontSize);
      var smallest = size / 2;
      while (name.scrollWidth > name.clientWidth && size > smallest) {
        size = Math.max(smallest, Math.floor(size * Math.max(0.5, name.clientWidth / name.scrollWidth)));
        name.style.fontSize = size + 'px';
        if (size === smallest) break;
      }
      if (name.scrollWidth > name.clientWidth) name.classList.add('breaks');
    });
  }

  function status(connected) {
    online = connected;
    var s = document.getElementById('status');
    s.className = 'status ' + (connected ? 'ok' : 'lost');
    s.textContent = text(connected ? 'connected' : 'reconnecting');
  }

  document.getElementById('language').addEventListener('click', function () {
    chosen = language() === 'en' ? 'ru' : 'en';
    try {
      window.localStorage.setItem('armscore-language', chosen);
    } catch (e) {
      // the choice lasts as long as the page then
    }
    render();
    status(online);
  });

  window.addEventListener('resize', fitNames);

  var source = new EventSource('/events');
  source.onmessage = function (e) {
    var next;
    try {
      next = JSON.parse(e.data);
    } catch (x) {
      return;
    }
    if (!next || typeof next !== 'object') return;
    data = next;
    render();
    status(true);
  };
  source.onerror = function () {
    if (data) status(false);
  };
}());
