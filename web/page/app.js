// Wires the page to the Codeforge module (web/bindings.cpp): every
// conversion is the library's; this script moves text between the page and
// the module and shows the answers.
(() => {
  // Strict inside the function: the module's script comes first in the
  // same element (codeforge.html).
  'use strict';

  performance.mark('codeforge: app script');
  const $ = (id) => document.getElementById(id);

  let engine = null; // the module
  let form = null; // its ConverterForm: the converter's eight fields

  const status = $('status');

  function say(element, text, kind) {
    element.textContent = text;
    element.className = element.className.replace(/\b(ok|bad)\b/g, '').trim();
    if (kind) element.classList.add(kind);
  }

  // A module that failed (out of memory, say) cannot be used again: a new
  // one takes its place, and the page goes on.
  function guarded(where, action) {
    try {
      return action();
    } catch (error) {
      say(where, 'Codeforge could not finish that: ' + (error && error.message ? error.message : error) +
          '. The converter has been restarted; try a smaller input.', 'bad');
      restart();
      return undefined;
    }
  }

  // ---- The converter form ------------------------------------------------

  const fields = {
    code: $('code'),
    address: $('address'),
    value: $('value'),
    patch: $('patch'),
    decimal: $('decimal'),
    details: $('details'),
  };
  const romType = [$('hirom'), $('lorom')];
  const romSpeed = [$('fastrom'), $('slowrom')];

  const checkedIndex = (group) => group.findIndex((radio) => radio.checked);
  function check(group, index) {
    group.forEach((radio, i) => { radio.checked = i === index; });
  }

  // The controls into the form's fields, as the window's data exchange does.
  function save() {
    form.romType = checkedIndex(romType);
    form.code = fields.code.value;
    form.address = fields.address.value;
    form.value = fields.value.value;
    form.patch = fields.patch.value;
    form.romSpeed = checkedIndex(romSpeed);
  }

  // The form's fields into the controls; texts shown as they are.
  function show() {
    check(romType, form.romType);
    fields.code.value = form.code;
    fields.address.value = form.address;
    fields.value.value = form.value;
    fields.patch.value = form.patch;
    fields.details.value = form.details.replace(/\r\n/g, '\n');
    fields.decimal.value = String(form.decimal);
    check(romSpeed, form.romSpeed);
  }

  // After a command the fields show the start of their texts, as the
  // window's do.
  function showStart() {
    for (const field of [fields.code, fields.address, fields.value, fields.patch]) {
      field.scrollLeft = 0;
    }
  }

  const commands = {
    'decode': 'decode',
    'encode-address': 'encodeFromAddress',
    'encode-patch': 'encodeFromPatch',
    'reset-all': 'resetAll',
  };
  function press(button) {
    if (!form) return;
    guarded(status, () => {
      save();
      form[commands[button]]();
      show();
      showStart();
    });
  }
  for (const button of Object.keys(commands)) {
    $(button).addEventListener('click', () => press(button));
  }

  // Letters typed or pasted into the four input fields become capitals, as
  // in the window; what a command puts there is shown as it is.
  for (const field of [fields.code, fields.address, fields.value, fields.patch]) {
    field.addEventListener('input', () => {
      const upper = field.value.replace(/[a-z]+/g, (letters) => letters.toUpperCase());
      if (upper !== field.value) {
        const start = field.selectionStart;
        const end = field.selectionEnd;
        field.value = upper;
        field.setSelectionRange(start, end);
      }
    });
  }
  const rowCommand = {
    code: 'decode', address: 'encode-address', value: 'encode-address', patch: 'encode-patch',
  };
  for (const [id, button] of Object.entries(rowCommand)) {
    fields[id].addEventListener('keydown', (event) => {
      if (event.key === 'Enter' && !event.shiftKey && !event.ctrlKey && !event.altKey) {
        event.preventDefault();
        press(button);
      }
    });
  }

  // ---- Codes in any form ---------------------------------------------------

  // The columns of the table, [key, label] each, as the module gives them
  // (with a ROM image open, the byte each code replaces there too); the form
  // tells an ambiguous code, the mapping a guessed one. Notes and errors
  // take a row.
  let columns = [];
  const pageRows = 50;
  // The largest paste converted at once.
  const maxPaste = 32000000;

  const codesInput = $('codes-input');
  const codesTable = $('codes-table');
  const codesSummary = $('codes-summary');
  const codesPager = $('codes-pager');
  const onlyProblems = $('codes-problems');
  let codeList = null; // the module's list of the codes last converted
  let codes = null; // its summary: {fields, columns, codes, errors, problems, told, ...}
  let firstRow = 0;

  // The module's objects live until deleted.
  function dropCodeList() {
    if (codeList) guarded(codesSummary, () => codeList.delete());
    codeList = null;
  }

  // The head of `table`: a column per [key, label] of `fields`.
  function tableHead(table, fields) {
    const head = table.tHead.rows[0];
    head.textContent = '';
    for (const [, title] of fields) {
      const th = document.createElement('th');
      th.scope = 'col';
      th.textContent = title;
      head.appendChild(th);
    }
  }

  // 10000 as "10,000". (toLocaleString would load the browser's locale data
  // on its first call, which takes longer than a whole conversion.)
  const count = (n) => String(n).replace(/\B(?=(\d{3})+(?!\d))/g, ',');
  const plural = (n, one, many) => count(n) + ' ' + (n === 1 ? one : many);

  function tooLong(length) {
    codes = null;
    dropCodeList();
    renderCodes();
    say(codesSummary, 'That is ' + (length / 1e6).toFixed(1) +
        ' million characters; paste at most 32 million at once.', 'bad');
  }

  function convertCodes() {
    if (!engine) return;
    const text = codesInput.value;
    if (text.length > maxPaste) {
      tooLong(text.length);
      return;
    }
    const started = performance.now();
    dropCodeList();
    codeList = guarded(codesSummary, () =>
      new engine.CodeList(text, $('codes-mapping').value, $('codes-speed').value, romOpen,
        $('codes-chip-guess').checked));
    if (codeList === undefined) return;
    codes = JSON.parse(codeList.summary());
    if (romOpen) drawPicture();
    listDiagnostics($('codes-warnings'), (codes.warnings || []).map((w) => [0, 'Warning: ' + w]), 0);
    if (codes.error) {
      const error = codes.error;
      codes = null;
      dropCodeList();
      renderCodes();
      say(codesSummary, 'Nothing converted: ' + error + '.', 'bad');
      return;
    }
    const at = {};
    codes.fields.forEach((name, i) => { at[name] = i; });
    codes.at = at;
    columns = codes.columns;
    tableHead(codesTable, columns);
    firstRow = 0;
    renderCodes();
    const took = performance.now() - started;
    codesTable.dataset.milliseconds = took.toFixed(1);
    // Lines of text before any code ("Infinite lives: 7E0DBE09") are not
    // read; the module says which.
    if (codes.codes === 0) {
      say(codesSummary, text.trim() === '' ? 'Paste or type some codes first.'
        : codes.passedOver ? 'No code found: no line starts with a code. ' + codes.passedOverTold
          : 'No code found: the text holds only blanks, separators and comments.', 'bad');
      return;
    }
    say(codesSummary, codes.told, codes.errors ? 'bad' : 'ok');
  }

  function cellText(record, field) {
    const at = codes.at;
    const value = record[at[field]];
    if (field === 'form' && value !== null && record[at.ambiguous]) return value + ' (ambiguous)';
    if (field === 'mapping' && value !== null && record[at.mapping_guessed]) return value + ' (guessed)';
    if (field === 'changes' && value !== null) return value ? 'yes' : 'no';
    return value === null ? '' : String(value);
  }

  // A code that could not be read has nothing but its error to show: the
  // error takes the place of the other columns. A note goes on a line of
  // its own under its code, across the table.
  function codeRows(record) {
    const at = codes.at;
    const tr = document.createElement('tr');
    const cell = (row, field, text) => {
      const td = document.createElement('td');
      td.dataset.field = field;
      if (field === 'note' || field === 'error' || field === 'rom_note') {
        // Sentences wrap within sight rather than across the whole table.
        const sentence = document.createElement('div');
        sentence.textContent = text;
        td.appendChild(sentence);
      } else {
        td.textContent = text;
      }
      row.appendChild(td);
      return td;
    };
    if (record[at.error] !== null) {
      tr.className = 'error';
      const shown = codes.described ? ['line', 'input', 'description'] : ['line', 'input'];
      for (const field of shown) cell(tr, field, cellText(record, field));
      cell(tr, 'error', 'Error: ' + record[at.error]).colSpan = columns.length - shown.length;
      return [tr];
    }
    if (record[at.ambiguous]) tr.className = 'ambiguous';
    for (const [field] of columns) {
      const td = cell(tr, field, cellText(record, field));
      // The Details of the byte there now, as the converter shows them.
      if (field === 'original' && record[at.original_details] !== null) {
        td.title = record[at.original_details].replace(/\r\n/g, '\n');
      }
    }
    const rows = [tr];
    if (record[at.note] !== null) {
      const note = document.createElement('tr');
      note.className = 'note ' + tr.className;
      cell(note, 'line', '');
      cell(note, 'note', record[at.note]).colSpan = columns.length - 1;
      rows.push(note);
    }
    // With a ROM image open: the instruction the code changes, and the
    // listing around it when asked for.
    if (at.context !== undefined && record[at.context] !== null) {
      const context = document.createElement('tr');
      context.className = 'note context ' + tr.className;
      cell(context, 'line', '');
      const td = document.createElement('td');
      td.dataset.field = 'context';
      td.colSpan = columns.length - 1;
      const details = document.createElement('details');
      const summary = document.createElement('summary');
      summary.textContent = record[at.context];
      const listing = document.createElement('pre');
      listing.textContent = record[at.listing].join('\n');
      details.append(summary, listing);
      td.appendChild(details);
      context.appendChild(td);
      rows.push(context);
    }
    // With a ROM image open, a work RAM code: the instructions that write
    // (or read) that RAM, found when asked for, and Game Genie codes to add.
    if (romOpen && at.file_offset !== undefined && record[at.region] === 'wram') {
      const find = document.createElement('tr');
      find.className = 'note find ' + tr.className;
      cell(find, 'line', '');
      const td = document.createElement('td');
      td.dataset.field = 'find';
      td.colSpan = columns.length - 1;
      const details = document.createElement('details');
      const summary = document.createElement('summary');
      summary.textContent = 'Find the instructions that write or read it\u2026';
      // What find asks: --writes or --reads, and --dp.
      const options = document.createElement('div');
      options.className = 'find-options';
      const access = document.createElement('select');
      access.className = 'find-access';
      access.add(new Option('that write it', 'writes'));
      access.add(new Option('that read it', 'reads'));
      const directPage = document.createElement('input');
      directPage.className = 'find-dp';
      directPage.maxLength = 4;
      directPage.size = 4;
      directPage.placeholder = '0000';
      directPage.spellcheck = false;
      directPage.title = 'The direct page register the direct page forms are read with (default 0000)';
      const directPageLabel = document.createElement('label');
      directPageLabel.append('Direct page ', directPage);
      const accessLabel = document.createElement('label');
      accessLabel.append('Instructions ', access);
      // As find --all: every match in bytes no path reached.
      const every = document.createElement('input');
      every.type = 'checkbox';
      every.className = 'find-all';
      const everyLabel = document.createElement('label');
      everyLabel.title = 'Every match in bytes the trace did not reach, not only those that plausibly are code';
      everyLabel.append(every, ' every match');
      options.append(accessLabel, directPageLabel, everyLabel);
      // Where the window tries these codes in a core (Try All), the page
      // says why it cannot, in the line the Windows build says it in.
      const noCore = document.createElement('p');
      noCore.className = 'no-core hint';
      noCore.textContent = 'Try all: ' + engine.noCoresHere() + '.';
      options.append(noCore);
      const found = document.createElement('div');
      found.className = 'found';
      details.append(summary, options, found);
      const search = () => {
        found.textContent = '';
        showInstructions(found, record[at.input],
          at.description !== undefined ? record[at.description] : null, access.value, directPage.value,
          every.checked);
      };
      details.addEventListener('toggle', () => {
        if (details.open && found.childElementCount === 0) search();
      });
      access.addEventListener('change', search);
      every.addEventListener('change', search);
      directPage.addEventListener('input', search);
      td.appendChild(details);
      find.appendChild(td);
      rows.push(find);
    }
    if (rows.length > 1) tr.classList.add('has-note');
    return rows;
  }

  // The instructions that write (`access` 'writes') or read ('reads') the
  // work RAM code `input`, the direct page forms read with `directPage`,
  // each with its codes and a button that adds them to the box as a new line.
  // `all`: every match in bytes no path reached, as find --all lists them.
  function showInstructions(where, input, description, access, directPage, all) {
    const answer = guarded(codesSummary, () =>
      engine.findInstructions(input, $('codes-mapping').value, access, directPage, all));
    if (answer === undefined) return;
    const search = JSON.parse(answer);
    if (search && search.error) {
      const bad = document.createElement('p');
      bad.className = 'bad';
      bad.textContent = search.error;
      where.appendChild(bad);
      return;
    }
    const found = search ? search.found : [];
    // What was left out, as find says it: after the list, or in its place.
    const leftOut = () => {
      if (!search || search.left_out === null) return;
      const note = document.createElement('p');
      note.className = 'left-out';
      note.textContent = search.left_out.charAt(0).toUpperCase() + search.left_out.slice(1) + '.';
      where.appendChild(note);
    };
    if (found.length === 0) {
      const none = document.createElement('p');
      none.textContent = 'No instruction the trace can tell ' + access + ' this address.';
      where.appendChild(none);
      leftOut();
      return;
    }
    for (const one of found) {
      const block = document.createElement('div');
      block.className = 'instruction';
      const line = document.createElement('code');
      line.textContent = one.line;
      const why = document.createElement('span');
      why.textContent = ' ' + one.about;
      const list = document.createElement('ul');
      for (const [codes, what] of one.choices) {
        const item = document.createElement('li');
        const text = document.createElement('span');
        text.textContent = (codes || '(no Game Genie code)') + ': ' + what + ' ';
        item.appendChild(text);
        if (codes) {
          const add = document.createElement('button');
          add.type = 'button';
          add.textContent = 'Add';
          add.addEventListener('click', () => {
            const named = description ? description + ' (' + what + ')' : what;
            const box = codesInput.value;
            codesInput.value = box + (box === '' || box.endsWith('\n') ? '' : '\n') + codes + ' ' + named + '\n';
            convertCodes();
            say(codesSummary, codesSummary.textContent + ' Added ' + codes + '.', 'ok');
          });
          item.appendChild(add);
        }
        list.appendChild(item);
      }
      block.append(line, why, list);
      where.appendChild(block);
    }
    leftOut();
  }

  function renderCodes() {
    const body = codesTable.tBodies[0];
    body.textContent = '';
    if (!codes || codes.codes === 0) {
      codesTable.hidden = true;
      codesPager.hidden = true;
      return;
    }
    // Only the rows shown are asked of the module.
    const records = guarded(codesSummary, () =>
      JSON.parse(codeList.records(firstRow, pageRows, onlyProblems.checked)));
    if (records === undefined) return;
    const total = onlyProblems.checked ? codes.problems : codes.codes;
    const rows = document.createDocumentFragment();
    for (const record of records) rows.append(...codeRows(record));
    body.appendChild(rows);
    const last = firstRow + records.length;
    codesTable.hidden = false;
    codesPager.hidden = total <= pageRows;
    $('codes-rows').textContent = total === 0 ? 'No code to show'
      : 'Codes ' + count(firstRow + 1) + '\u2013' + count(last) + ' of ' + count(total);
    $('codes-prev').disabled = firstRow === 0;
    $('codes-next').disabled = last >= total;
  }

  $('codes-convert').addEventListener('click', convertCodes);
  // A paste too large to convert never reaches the box, where the browser
  // alone would take long to lay it out.
  codesInput.addEventListener('paste', (event) => {
    const text = event.clipboardData ? event.clipboardData.getData('text/plain') : '';
    if (codesInput.value.length + text.length > maxPaste) {
      event.preventDefault();
      tooLong(codesInput.value.length + text.length);
    }
  });
  $('codes-clear').addEventListener('click', () => {
    codesInput.value = '';
    codes = null;
    dropCodeList();
    renderCodes();
    say(codesSummary, '');
    codesInput.focus();
  });
  codesInput.addEventListener('keydown', (event) => {
    if (event.key === 'Enter' && (event.ctrlKey || event.metaKey)) {
      event.preventDefault();
      convertCodes();
    }
  });
  onlyProblems.addEventListener('change', () => { firstRow = 0; renderCodes(); });
  $('codes-chip-guess').addEventListener('change', () => { if (codes) convertCodes(); });
  $('codes-prev').addEventListener('click', () => {
    firstRow = Math.max(0, firstRow - pageRows);
    renderCodes();
  });
  $('codes-next').addEventListener('click', () => {
    const total = codes ? (onlyProblems.checked ? codes.problems : codes.codes) : 0;
    if (firstRow + pageRows < total) firstRow += pageRows;
    renderCodes();
  });

  // ---- Cheat files -----------------------------------------------------------

  const cheatsMessage = $('cheats-message');
  const cheatsLoaded = $('cheats-loaded');
  const cheatsResult = $('cheats-result');
  let cheatFile = null; // {name, bytes}

  function listDiagnostics(list, diagnostics, total) {
    list.textContent = '';
    for (const [line, message] of diagnostics) {
      const li = document.createElement('li');
      li.textContent = (line ? 'Line ' + line + ': ' : '') + message;
      list.appendChild(li);
    }
    if (total > diagnostics.length) {
      const li = document.createElement('li');
      li.textContent = 'and ' + count(total - diagnostics.length) + ' more';
      list.appendChild(li);
    }
  }

  async function openCheatFile(file) {
    if (!engine) return;
    cheatFile = null;
    cheatsLoaded.hidden = true;
    say(cheatsMessage, 'Reading ' + file.name + '\u2026');
    say(cheatsResult, '');
    $('cheats-kept').textContent = '';
    const limit = engine.maxCheatFileSize();
    if (file.size > limit) {
      say(cheatsMessage, file.name + ' is ' + (file.size / 1048576).toFixed(1) +
          ' MiB: too large for a cheat file (at most ' + limit / 1048576 + ' MiB).', 'bad');
      return;
    }
    const bytes = await fileBytes(file, cheatsMessage);
    if (bytes === undefined) return;
    const answer = guarded(cheatsMessage, () => engine.readCheats(bytes, file.name));
    if (answer === undefined) return;
    const read = JSON.parse(answer);
    if (!read.usable) {
      const why = read.problems.length ? read.problems[0][1] : 'not a cheat file';
      say(cheatsMessage, file.name + ' is not a cheat file Codeforge reads: ' + why + '.', 'bad');
      return;
    }
    cheatFile = { name: file.name, bytes };
    let text = file.name + ': ' + $('cheats-format').querySelector(
      'option[value="' + read.format + '"]').textContent + ', ' +
      plural(read.entryCount, 'cheat', 'cheats');
    if (bytes.length === 0) text = file.name + ' is empty: no cheats';
    if (read.problemCount) text += ', ' + plural(read.problemCount, 'problem', 'problems') + ' (below)';
    say(cheatsMessage, text + '.', read.problemCount ? 'bad' : 'ok');
    listDiagnostics($('cheats-problems'), read.problems, read.problemCount);
    const body = $('cheats-table').tBodies[0];
    body.textContent = '';
    const rows = document.createDocumentFragment();
    for (const [line, enabled, description, codeLine] of read.entries) {
      const tr = document.createElement('tr');
      for (const text of [line ? String(line) : '', enabled ? 'yes' : 'no', description, codeLine]) {
        const td = document.createElement('td');
        td.textContent = text;
        tr.appendChild(td);
      }
      rows.appendChild(tr);
    }
    body.appendChild(rows);
    $('cheats-table').hidden = read.entryCount === 0;
    const more = $('cheats-more');
    more.hidden = read.entryCount <= read.entries.length;
    more.textContent = 'The first ' + count(read.entries.length) + ' of ' +
      count(read.entryCount) + ' cheats are listed; all are converted.';
    cheatsLoaded.hidden = false;
  }

  function writeCheatFile() {
    if (!engine || !cheatFile) return;
    const answer = guarded(cheatsResult, () => engine.writeCheats(cheatFile.bytes, cheatFile.name,
      $('cheats-format').value, $('cheats-codes').value, $('cheats-mapping').value));
    if (answer === undefined) return;
    if (answer.error) {
      say(cheatsResult, 'Nothing written: ' + answer.error + '.', 'bad');
      return;
    }
    const kept = JSON.parse(answer.kept);
    download(answer.bytes, answer.name, cheatsResult, 'cheats-download');
    cheatsResult.insertBefore(document.createTextNode('Wrote ' + answer.name + ' (' +
      plural(answer.bytes.length, 'byte', 'bytes') + ')' +
      (kept.length ? '; ' + plural(kept.length, 'code', 'codes') + ' kept as written (below). '
        : '. ')), cheatsResult.firstChild);
    cheatsResult.className = kept.length ? 'bad' : 'ok';
    listDiagnostics($('cheats-kept'), kept, kept.length);
  }

  // Offers bytes made here as a download, and keeps a link to save them again.
  const downloadUrls = {};
  function download(bytes, name, where, id) {
    if (downloadUrls[id]) URL.revokeObjectURL(downloadUrls[id]);
    downloadUrls[id] = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
    const link = document.createElement('a');
    link.href = downloadUrls[id];
    link.download = name;
    link.id = id;
    link.textContent = 'Download ' + name + ' again';
    where.textContent = '';
    where.appendChild(link);
    link.click();
  }

  $('cheat-file').addEventListener('change', (event) => {
    const file = event.target.files[0];
    // Emptied, so that choosing the same file again reads it again.
    event.target.value = '';
    if (file) openCheatFile(file);
  });
  $('cheats-write').addEventListener('click', writeCheatFile);

  // A file dropped on a drop zone opens there; dropped anywhere else, a ROM
  // image by its name (.sfc, .smc, .swc, .fig) and any other file as a cheat
  // file. The browser must never open it in place of the page.
  const dropZones = [$('drop-zone'), $('rom-drop')];
  const romNames = /\.(sfc|smc|swc|fig)$/i;
  const logNames = /\.cdl$/i;
  document.addEventListener('dragover', (event) => {
    event.preventDefault();
    for (const zone of dropZones) zone.classList.toggle('dragging', zone.contains(event.target));
  });
  document.addEventListener('dragleave', (event) => {
    if (event.relatedTarget === null) for (const zone of dropZones) zone.classList.remove('dragging');
  });
  document.addEventListener('drop', (event) => {
    event.preventDefault();
    for (const zone of dropZones) zone.classList.remove('dragging');
    const files = event.dataTransfer ? event.dataTransfer.files : [];
    const asRom = $('rom-drop').contains(event.target) ||
      (!$('drop-zone').contains(event.target) && files && files.length > 0 && romNames.test(files[0].name));
    const message = asRom ? romMessage : cheatsMessage;
    if (!files || files.length === 0) {
      say(message, 'Only files can be dropped here.', 'bad');
      return;
    }
    // An emulator's code/data log goes with the open image, wherever dropped.
    if (logNames.test(files[0].name)) {
      openLogFile(files[0]);
      return;
    }
    (asRom ? openRomFile : openCheatFile)(files[0]).then(() => {
      if (files.length > 1) {
        message.textContent += ' (One file at a time: only ' + files[0].name + ' was opened.)';
      }
    });
  });


  // ---- ROM image -------------------------------------------------------------

  const romMessage = $('rom-message');
  const romLoaded = $('rom-loaded');
  const romResult = $('rom-result');
  let romOpen = false;
  let romName = '';
  // The header's fields as `codeforge-cli rom` shows them, in its order.
  function showReport(report, labels) {
    const list = $('rom-report');
    list.textContent = '';
    for (const [key, label] of labels) {
      const value = report[key];
      if (value === null) continue;
      const dt = document.createElement('dt');
      dt.textContent = label;
      const dd = document.createElement('dd');
      dd.dataset.key = key;
      dd.textContent = Array.isArray(value) ? value.join(', ') : String(value);
      list.append(dt, dd);
    }
  }

  // ---- The picture of the image ----
  const picture = $('rom-picture');
  const traceStatus = $('rom-trace-status');
  const pictureColumns = 64;
  const cellSize = 8;
  // As the window colours them (report::areaLetter names each cell).
  const areaColours = {
    c: '#2e8b57', l: '#00ced1', t: '#8a2be2', p: '#eedd55', d: '#4169e1', n: '#d3d3d3', h: '#ff8c00',
  };
  const markColour = '#d00000';
  let pictureList = null; // the module's list the picture and its places come from
  let shown = null; // the picture: {rom_size, cell_bytes, cells, marks}
  let chosenCell = null;
  let hoveredCell = null;
  let romToken = 0; // changes whenever an image is opened or closed

  function dropPicture() {
    if (pictureList) guarded(traceStatus, () => pictureList.delete());
    pictureList = null;
    shown = null;
    chosenCell = null;
    hoveredCell = null;
    picture.hidden = true;
    $('rom-legend').hidden = true;
    $('rom-place').textContent = '';
    $('rom-place-listing').hidden = true;
    picture.title = '';
  }

  function paintPicture() {
    const context = picture.getContext('2d');
    const cells = shown.cells;
    context.clearRect(0, 0, picture.width, picture.height);
    for (let i = 0; i < cells.length; ++i) {
      context.fillStyle = areaColours[cells[i]];
      context.fillRect((i % pictureColumns) * cellSize, Math.floor(i / pictureColumns) * cellSize,
        cellSize, cellSize);
    }
    context.fillStyle = markColour;
    for (const [cell] of shown.marks) {
      context.fillRect((cell % pictureColumns) * cellSize + 2,
        Math.floor(cell / pictureColumns) * cellSize + 2, cellSize - 4, cellSize - 4);
    }
    if (chosenCell !== null) {
      context.strokeStyle = '#000';
      context.lineWidth = 2;
      context.strokeRect((chosenCell % pictureColumns) * cellSize + 1,
        Math.floor(chosenCell / pictureColumns) * cellSize + 1, cellSize - 2, cellSize - 2);
    }
  }

  function placeOf(cell) {
    const answer = guarded(traceStatus, () => pictureList.place(cell));
    return answer === undefined ? null : JSON.parse(answer);
  }

  function chooseCell(cell) {
    if (!shown || cell < 0 || cell >= shown.cells.length) return;
    chosenCell = cell;
    paintPicture();
    const place = placeOf(cell);
    if (!place) return;
    $('rom-place').textContent = place.summary;
    const listing = $('rom-place-listing');
    listing.textContent = place.listing.join('\n');
    listing.hidden = place.listing.length === 0;
    picture.dataset.chosen = String(cell);
  }

  function cellUnder(event) {
    const box = picture.getBoundingClientRect();
    const x = Math.floor((event.clientX - box.left) * picture.width / box.width / cellSize);
    const y = Math.floor((event.clientY - box.top) * picture.height / box.height / cellSize);
    const cell = y * pictureColumns + x;
    return shown && x >= 0 && x < pictureColumns && y >= 0 && cell < shown.cells.length ? cell : null;
  }

  picture.addEventListener('mousemove', (event) => {
    const cell = cellUnder(event);
    if (cell === null || cell === hoveredCell) return;
    hoveredCell = cell;
    const place = placeOf(cell);
    if (place) picture.title = [place.summary].concat(place.listing.slice(0, 4)).join('\n');
  });
  picture.addEventListener('click', (event) => {
    const cell = cellUnder(event);
    if (cell !== null) chooseCell(cell);
  });
  picture.addEventListener('keydown', (event) => {
    const step = { ArrowLeft: -1, ArrowRight: 1, ArrowUp: -pictureColumns, ArrowDown: pictureColumns }[event.key];
    if (!shown || step === undefined) return;
    event.preventDefault();
    chooseCell(Math.min(shown.cells.length - 1, Math.max(0, (chosenCell ?? 0) + step)));
  });

  // Draws the picture of the open image, its codes those of the box above.
  // The first drawing traces the image, which takes a moment for a large one.
  function drawPicture() {
    dropPicture();
    if (!romOpen) return;
    const started = performance.now();
    pictureList = guarded(traceStatus, () =>
      new engine.CodeList(codesInput.value, $('codes-mapping').value, $('codes-speed').value, true,
        false));
    if (pictureList === undefined) {
      pictureList = null;
      return;
    }
    const answer = guarded(traceStatus, () => pictureList.picture());
    if (answer === undefined) return;
    shown = JSON.parse(answer);
    if (shown === null) {
      say(traceStatus, 'No picture: pick the mapping to read the image by (Codes above).', 'bad');
      return;
    }
    const rows = Math.ceil(shown.cells.length / pictureColumns);
    picture.height = rows * cellSize;
    picture.hidden = false;
    picture.dataset.milliseconds = (performance.now() - started).toFixed(1);
    const legend = $('rom-legend');
    legend.textContent = '';
    for (const [letter, name] of [['c', 'code'], ['l', 'confirmed by the log'],
      ['t', 'through a table'], ['p', 'candidate'], ['d', 'data'], ['n', 'not reached'],
      ['h', 'header'], ['m', 'a code of the box']]) {
      const swatch = document.createElement('span');
      swatch.className = 'swatch';
      swatch.style.background = letter === 'm' ? markColour : areaColours[letter];
      legend.append(swatch, ' ' + name + ' ');
    }
    legend.hidden = false;
    say(traceStatus, plural(shown.cells.length, 'cell', 'cells') + ' of ' +
      plural(shown.cell_bytes, 'byte', 'bytes') + (shown.marks.length
      ? '; ' + plural(shown.marks.length, 'code', 'codes') + ' of the box marked.' : '.'), 'ok');
    chooseCell(shown.marks.length ? shown.marks[0][0] : 0);
  }

  // Tracing a large image takes a moment: the image's facts show first,
  // and the trace runs once they are on the screen.
  function traceLater() {
    const token = romToken;
    say(traceStatus, 'Tracing the game\u2019s code\u2026');
    requestAnimationFrame(() => setTimeout(() => {
      if (token !== romToken || !romOpen) return;
      if (codes) convertCodes();
      else drawPicture();
    }, 0));
  }

  function closeRom() {
    ++romToken;
    dropPicture();
    say(traceStatus, '');
    if (engine) guarded(romMessage, () => engine.closeRom());
    romOpen = false;
    romName = '';
    romLoaded.hidden = true;
    $('rom-close').hidden = true;
    $('rom-log-open').hidden = true;
    $('rom-warnings').textContent = '';
  }

  async function openRomFile(file) {
    if (!engine) return;
    closeRom();
    say(romMessage, 'Reading ' + file.name + '\u2026');
    say(romResult, '');
    const limit = engine.maxRomFileSize();
    if (file.size > limit) {
      say(romMessage, file.name + ' is ' + (file.size / 1048576).toFixed(1) +
          ' MiB: too large for a SNES ROM image (at most ' + limit / 1048576 + ' MiB).', 'bad');
      return;
    }
    const bytes = await fileBytes(file, romMessage);
    if (bytes === undefined) return;
    const answer = guarded(romMessage, () => engine.openRom(bytes));
    if (answer === undefined) return;
    const opened = JSON.parse(answer);
    if (opened.error) {
      say(romMessage, file.name + ' is no ROM image Codeforge can use: ' + opened.error + '.', 'bad');
      return;
    }
    romOpen = true;
    romName = file.name;
    const report = opened.report;
    say(romMessage, file.name + ': ' + (report.title !== null
      ? '\u201c' + report.title + '\u201d, ' + report.mapping + (report.fastrom ? ', FastRom' : ', SlowRom')
      : 'no plausible header; pick the mapping to use it') + '.', report.title !== null ? 'ok' : 'bad');
    listDiagnostics($('rom-warnings'), opened.warnings.map((w) => [0, 'Warning: ' + w]), 0);
    showReport(report, opened.labels);
    romLoaded.hidden = false;
    $('rom-close').hidden = false;
    $('rom-log-open').hidden = false;
    $('rom-summary').hidden = true;
    $('rom-refused').textContent = '';
    ++romToken;
    traceLater();
  }

  // The bytes of a file the user gave, or undefined once `where` says why
  // it could not be read.
  async function fileBytes(file, where) {
    try {
      return new Uint8Array(await file.arrayBuffer());
    } catch (error) {
      say(where, file.name + ' could not be read: ' + error.message, 'bad');
      return undefined;
    }
  }

  // An emulator's code/data log (Mesen's .cdl) of the open image: its code
  // is traced anew with what the emulator saw run.
  async function openLogFile(file) {
    if (!engine) return;
    if (!romOpen) {
      say(romMessage, file.name + ': open the ROM image the log was made for first.', 'bad');
      return;
    }
    const bytes = await fileBytes(file, romMessage);
    if (bytes === undefined) return;
    const answer = guarded(romMessage, () => engine.openCodeLog(bytes));
    if (answer === undefined) return;
    const taken = JSON.parse(answer);
    if (taken.error) {
      say(romMessage, file.name + ': ' + taken.error + '.', 'bad');
      return;
    }
    say(romMessage, file.name + ': the emulator\u2019s log of ' + romName + ' is read; the code ' +
      'it saw run is traced with the widths it ran with.', 'ok');
    ++romToken;
    traceLater();
  }

  function applyCodes(output) {
    if (!engine || !romOpen) return;
    const fromCheats = $('rom-from-cheats').checked;
    if (fromCheats && !cheatFile) {
      say(romResult, 'Open a cheat file first (above), or apply the codes of the box.', 'bad');
      return;
    }
    const answer = guarded(romResult, () => engine.applyToRom(romName, codesInput.value, fromCheats,
      fromCheats ? cheatFile.bytes : '', fromCheats ? cheatFile.name : '',
      $('rom-mapping').value, $('rom-fix-checksum').checked, output));
    if (answer === undefined) return;
    const refused = JSON.parse(answer.refused);
    listDiagnostics($('rom-refused'), refused.map((r) => [0, r]), refused.length);
    if (answer.error) {
      $('rom-summary').hidden = true;
      say(romResult, 'Nothing written: ' + answer.error + '.', 'bad');
      return;
    }
    const summary = JSON.parse(answer.summary);
    // A column per field of the module's record of each code.
    const fields = JSON.parse(answer.fields);
    tableHead($('rom-summary'), fields);
    const outcome = fields.findIndex(([key]) => key === 'outcome');
    const body = $('rom-summary').tBodies[0];
    body.textContent = '';
    let applied = 0;
    for (const row of summary) {
      const tr = document.createElement('tr');
      if (row[outcome] === 'applied') ++applied;
      else if (row[outcome] !== 'replaced') tr.className = 'error';
      for (const value of row) {
        const td = document.createElement('td');
        td.textContent = value === null ? '' : value;
        tr.appendChild(td);
      }
      body.appendChild(tr);
    }
    $('rom-summary').hidden = summary.length === 0;
    const warnings = JSON.parse(answer.warnings);
    listDiagnostics($('rom-warnings'), warnings.map((w) => [0, 'Warning: ' + w]), 0);
    download(answer.bytes, answer.name, romResult, 'rom-download');
    romResult.insertBefore(document.createTextNode(
      'Wrote ' + answer.name + ' (' + plural(answer.bytes.length, 'byte', 'bytes') + '): ' +
      plural(applied, 'code', 'codes') + ' applied of ' + summary.length +
      (answer.checksum ? '; checksum ' + answer.checksum + ' written' : '') + '. '), romResult.firstChild);
    romResult.className = applied === summary.length && refused.length === 0 ? 'ok' : 'bad';
  }

  $('rom-file').addEventListener('change', (event) => {
    const file = event.target.files[0];
    event.target.value = '';
    if (file) openRomFile(file);
  });
  $('rom-log').addEventListener('change', (event) => {
    const file = event.target.files[0];
    event.target.value = '';
    if (file) openLogFile(file);
  });
  $('rom-close').addEventListener('click', () => {
    closeRom();
    say(romMessage, 'The ROM image is closed.');
    if (codes) convertCodes();
  });
  $('rom-write-copy').addEventListener('click', () => applyCodes('copy'));
  $('rom-write-ips').addEventListener('click', () => applyCodes('ips'));
  $('rom-write-bps').addEventListener('click', () => applyCodes('bps'));

  // ---- Start ---------------------------------------------------------------

  function enable() {
    for (const id of ['decode', 'encode-address', 'encode-patch', 'reset-all', 'codes-convert',
      'cheat-file', 'rom-file']) {
      $(id).disabled = false;
    }
  }

  // Each step of the start leaves a performance mark ("codeforge: ..."),
  // which bench/page_start.mjs prints.
  async function start() {
    // The module compiled in the page's head (codeforge.html), made an
    // instance here.
    const compiled = await window.codeforgeWasm;
    engine = await createCodeforge({
      instantiateWasm(imports, done) {
        performance.mark('codeforge: instantiate');
        WebAssembly.instantiate(compiled, imports).then((instance) => {
          performance.mark('codeforge: instantiated');
          done(instance, compiled);
        }, (error) => say(status, 'Codeforge could not start in this browser: ' + error, 'bad'));
        return {};
      },
    });
    performance.mark('codeforge: module ready');
    form = new engine.ConverterForm();
    // The window's Try in an Emulator and Cheat Search Over States.
    $('rom-no-core').textContent =
      'Try in an emulator, cheat search over states: ' + engine.noCoresHere() + '.';
    save();
    show();
  }

  function restart() {
    engine = null;
    form = null;
    codeList = null;
    pictureList = null;
    ++romToken;
    codes = null;
    romOpen = false;
    romLoaded.hidden = true;
    start().catch((error) => say(status, 'Codeforge could not restart: ' + error, 'bad'));
  }

  start().then(() => {
    enable();
    performance.mark('codeforge: ready');
    const ready = performance.now();
    document.documentElement.dataset.readyMs = ready.toFixed(1);
    say(status, 'Ready.', 'ok');
    // The browser compiles the module's code as it is first run: a small
    // batch of every kind of code, run while the page is idle, spares the
    // person's first paste that wait.
    const warm = () => guarded(status, () => {
      const list = new engine.CodeList(
        '7E0DBE09+3C6D-7DDD 009B4B=AD?EA,DD62-3B1D;7E1090?? 808000:EA c08000/ea\n'.repeat(300),
        '', 'fastrom', false, false);
      list.records(0, 2000, false);
      list.delete();
    });
    if (window.requestIdleCallback) requestIdleCallback(warm, { timeout: 1000 });
    else setTimeout(warm, 200);
  }).catch((error) => {
    say(status, 'Codeforge could not start in this browser: ' + error, 'bad');
  });
})();
