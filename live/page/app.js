// The live page: every update comes as one event of /events (the same data as
// /state) and the whole page is drawn again from it. Every text of the event
// is put in with textContent, never as HTML. The page tells how old what it
// shows is: each other table's picture, the competition's results, and the
// page's own data. On a projector (a wide screen nobody scrolls) it shows its
// parts in turn when they do not fit the screen together.
'use strict';

(function () {
  var data = null;
  var receivedAt = 0; // this browser's clock when the data came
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

  function filled(template, value, second) {
    return template.replace('%1', function () { return value; })
                   .replace('%2', function () { return second; });
  }

  // The program's clock now: the data's own time when it came, and how long
  // ago that was by this browser's clock (the two clocks need not agree).
  function programNow() {
    return data && data.at > 0 ? data.at + (Date.now() - receivedAt) : Date.now();
  }

  function ageOf(when) {
    return when > 0 ? Math.max(0, programNow() - when) : 0;
  }

  function duration(ms) {
    var s = Math.floor(ms / 1000);
    return s < 60 ? filled(text('seconds'), s) : filled(text('minutes'), Math.floor(s / 60), s % 60);
  }

  // A table not heard from for this long is marked; after staleAfterMs it is left out.
  function silentAfter() {
    if (data && data.heartbeatMs > 0) return 2 * data.heartbeatMs;
    return data && data.staleAfterMs > 0 ? data.staleAfterMs / 2 : 0;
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
    // Another table's picture says how old it is (this table's is live).
    if (t.heardAt > 0) {
      var age = element('div', 'age');
      age.setAttribute('data-heard', String(t.heardAt));
      card.appendChild(age);
    }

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
    // The competition's name when there is one, else the table's event.
    var heading = (typeof data.competition === 'string' && data.competition) || first.eventName;

    document.documentElement.lang = language();
    document.title = joined([heading, text('title')]);
    document.getElementById('event-name').textContent = heading || text('title');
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

    showAges();
    rotate(false);
    fitNames();
    document.body.setAttribute('data-seq', String(data.seq));
  }

  // The ages, again every second between updates.
  function showAges() {
    if (!data) return;
    var silent = silentAfter();
    Array.prototype.forEach.call(document.querySelectorAll('.table .age'), function (line) {
      var age = ageOf(Number(line.getAttribute('data-heard')));
      var quiet = silent > 0 && age > silent;
      line.textContent = filled(text(quiet ? 'tableSilent' : 'tableHeard'), duration(age));
      line.parentNode.classList.toggle('stale', quiet);
    });
    var banner = document.getElementById('results-stale');
    var readAge = data.readAt > 0 ? ageOf(data.readAt) : 0;
    var old = data.staleAfterMs > 0 && readAge > data.staleAfterMs;
    var moved = banner.hidden === old;
    banner.hidden = !old;
    banner.textContent = old ? filled(text('resultsStale'), duration(readAge)) : '';
    if (moved) rotate(false); // the parts have less room, or more
    // The page's own data: made again by the program now and then, so data
    // that stops coming means the connection is gone, whatever the browser says.
    var quietFor = receivedAt > 0 ? Date.now() - receivedAt : 0;
    if (data.freshMs > 0 && quietFor > 3 * data.freshMs) {
      var s = document.getElementById('status');
      s.className = 'status lost';
      s.textContent = filled(text('pageSilent'), duration(quietFor));
      if (quietFor > 3 * data.freshMs + 5000 && Date.now() - connectedAt > 5000) connect();
    }
  }

  // ------------------------------------------------------------ projector

  var query = new URLSearchParams(window.location.search);
  var dwellMs = Math.max(500, Number(query.get('dwell')) || 8000);
  var rotation = { part: 0, page: 0, timer: null, pausedUntil: 0 };
  var Parts = ['tables', 'finished-section', 'standings-section'];

  // A wide screen in landscape that nobody scrolls: a projector or a hall's
  // screen. ?projector=1 or 0 says it outright.
  function onProjector() {
    if (query.get('projector') === '1') return true;
    if (query.get('projector') === '0') return false;
    return window.innerWidth >= 1200 && window.innerWidth > window.innerHeight;
  }

  // The height a part may take below the heading, within the screen.
  function roomFor(part) {
    var bottom = parseFloat(window.getComputedStyle(document.body).paddingBottom) || 0;
    return Math.max(100, Math.floor(window.innerHeight - part.getBoundingClientRect().top - bottom - 2));
  }

  function shownParts() {
    return Parts.map(function (id) { return document.getElementById(id); })
      .filter(function (p) { return p && !p.hidden && p.children.length > 0; });
  }

  // Where each screenful of a part begins: its cards (or rows) taken in
  // order while they fit the height the screen leaves it.
  // The height of a part's heading with its margin (0: none).
  function headingOf(part) {
    var h = part.querySelector('h2');
    return h ? h.offsetHeight + (parseFloat(window.getComputedStyle(h).marginBottom) || 0) : 0;
  }

  function pagesOf(part, room) {
    var head = headingOf(part);
    var items = part.querySelectorAll('.table, .finished .class, #standings-body tr');
    var origin = part.getBoundingClientRect().top - part.scrollTop;
    var starts = [0];
    var top = 0;
    Array.prototype.forEach.call(items, function (item) {
      var box = item.getBoundingClientRect();
      var y = box.top - origin;
      if (y + box.height - top > (starts.length > 1 ? room - head : room) && y > top) {
        top = y;
        starts.push(y);
      }
    });
    return starts;
  }

  // Shows every part when they fit the screen together; otherwise one at a
  // time, a screenful for dwellMs each. `advance`: on to the next screenful.
  function rotate(advance) {
    var body = document.body;
    var parts = shownParts();
    body.classList.remove('rotating');
    parts.forEach(function (p) { p.classList.remove('current'); p.scrollTop = 0; p.style.height = ''; });
    var fits = document.documentElement.scrollHeight <= window.innerHeight + 1;
    if (!onProjector() || fits || parts.length === 0 || Date.now() < rotation.pausedUntil) {
      if (rotation.timer) window.clearTimeout(rotation.timer);
      rotation.timer = null;
      body.removeAttribute('data-part');
      return;
    }
    body.classList.add('rotating');
    if (rotation.part >= parts.length) { rotation.part = 0; rotation.page = 0; }
    var part = parts[rotation.part];
    part.classList.add('current');
    var room = roomFor(part);
    part.style.height = room + 'px';
    var pages = pagesOf(part, room);
    if (advance) {
      if (rotation.page + 1 < pages.length) {
        rotation.page += 1;
      } else {
        rotation.page = 0;
        part.classList.remove('current');
        part.style.height = '';
        rotation.part = (rotation.part + 1) % parts.length;
        part = parts[rotation.part];
        part.classList.add('current');
        room = roomFor(part);
        part.style.height = room + 'px';
        pages = pagesOf(part, room);
      }
    }
    if (rotation.page >= pages.length) rotation.page = 0;
    // Up to where the next screenful begins, so that nothing shows cut in
    // half; after the first, under the part's heading, which stays.
    var head = headingOf(part);
    var start = pages[rotation.page];
    var end = rotation.page + 1 < pages.length ? pages[rotation.page + 1] : start + room;
    var over = rotation.page > 0 ? head : 0;
    part.style.height = Math.min(room, end - start + over) + 'px';
    part.scrollTop = start - over;
    body.setAttribute('data-part', part.id + ':' + rotation.page);
    if (!rotation.timer) {
      rotation.timer = window.setTimeout(function next() {
        rotation.timer = null;
        rotate(true);
        fitNames();
      }, dwellMs);
    }
  }

  // Someone who scrolls or uses the keys reads the page as a whole for a minute.
  ['wheel', 'touchstart', 'keydown'].forEach(function (type) {
    window.addEventListener(type, function () {
      rotation.pausedUntil = Date.now() + 60000;
      rotate(false);
    }, { passive: true });
  });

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

  window.addEventListener('resize', function () {
    rotate(false);
    fitNames();
  });
  window.setInterval(showAges, 1000);

  var source = null;
  var connectedAt = 0;
  function connect() {
    if (source) source.close();
    connectedAt = Date.now();
    source = new EventSource('/events');
    source.onmessage = function (e) {
      var next;
      try {
        next = JSON.parse(e.data);
      } catch (x) {
        return;
      }
      if (!next || typeof next !== 'object') return;
      data = next;
      receivedAt = Date.now();
      render();
      status(true);
    };
    source.onerror = function () {
      if (data) status(false);
    };
  }
  connect();
}());
