'use strict';

// The owner's view: the first figures from the JSON endpoints, then every update from the live
// stream. Read-only: nothing here sends anything but GET requests and the logout.
const WAVE_CLASS = { '红波': 'wave-red', '绿波': 'wave-green', '蓝波': 'wave-blue' };
const ORDERS_SHOWN = 30;
let stream = null;
let lastSerial = -1;

const $ = (id) => document.getElementById(id);

function make(tag, className, text) {
  const e = document.createElement(tag);
  if (className) e.className = className;
  if (text !== undefined) e.textContent = text;
  return e;
}

// Amounts as the program writes them: whole numbers plain, decimals without trailing zeros.
function amount(v) {
  const n = Number(v) || 0;
  return Number.isInteger(n) ? String(n) : String(Number(n.toFixed(4)));
}

async function getJson(path) {
  const response = await fetch(path, { credentials: 'same-origin', cache: 'no-store' });
  if (response.status === 401) {
    window.location.replace('/login');
    throw new Error('logged out');
  }
  if (!response.ok) throw new Error(path + ' ' + response.status);
  return response.json();
}

function viewQuery() {
  const name = $('view').value;
  return name ? '?name=' + encodeURIComponent(name) : '';
}

function buildGrid(numbers) {
  const grid = $('numbers');
  grid.replaceChildren();
  for (const n of numbers) {
    const cell = make('div', 'cell ' + (WAVE_CLASS[n['波色']] || ''));
    cell.dataset.number = n['号码'];
    cell.append(make('span', 'no', n['号码']), make('span', 'zodiac', n['生肖']),
                make('span', 'amount'), make('span', 'risk'));
    grid.append(cell);
  }
}

function cellOf(number) {
  return document.querySelector('#numbers .cell[data-number="' + number + '"]');
}

function renderExposure(exposure) {
  for (const row of exposure['号码']) {
    const cell = cellOf(row['号码']);
    if (!cell) continue;
    const text = row['金额'] ? amount(row['金额']) : '';
    const box = cell.querySelector('.amount');
    if (box.textContent !== text) {
      box.textContent = text;
      cell.classList.remove('changed');
      void cell.offsetWidth;
      cell.classList.add('changed');
    }
  }
  const total = exposure['合计'][0];
  $('exposure-total').textContent = '个数 ' + total['个数'] + '，合计 ' + amount(total['总额']);
}

function renderRisk(risk) {
  for (const row of risk['风险']) {
    const cell = cellOf(row['号码']);
    if (!cell) continue;
    const value = Number(row['风险']) || 0;
    const box = cell.querySelector('.risk');
    box.textContent = value ? amount(value) : '';
    box.classList.toggle('loss', value < 0);
    cell.classList.toggle('loss', value < 0);
  }
  const total = risk['合计'][0];
  const line = $('risk-total');
  line.replaceChildren('盈利 ' + total['盈利'] + ' 个，亏损 ' + total['亏损'] + ' 个，最大亏损 ');
  const worst = make('b', Number(total['风险']) < 0 ? 'loss' : '', amount(total['风险']));
  line.append(worst);
}

function table(head, rows, lossColumn) {
  const t = make('table');
  const tr = make('tr');
  for (const h of head) tr.append(make('th', '', h));
  t.append(tr);
  for (const row of rows) {
    const r = make('tr');
    row.forEach((value, i) => {
      const td = make('td', i === lossColumn && Number(value) < 0 ? 'loss' : '',
                      typeof value === 'number' ? amount(value) : value);
      r.append(td);
    });
    t.append(r);
  }
  return t;
}

function sideDetails(title, side) {
  const rows = side['明细'];
  const d = make('details');
  d.append(make('summary', '', title + '明细（' + rows.length + '）'));
  d.append(rows.length ? table(['类型项目', '金额'], rows.map((r) => [r['类型项目'], r['金额']]))
                       : make('p', 'empty', '没有'));
  return d;
}

function renderKeep(keep) {
  const box = $('keep');
  const items = $('items');
  if (keep['信息']) {
    $('keep-title').textContent = '吃码上报（未上报的全部吃下）';
    const info = keep['信息'].map((r) => [r['项目'].replace('信息', ''), r['总额'], r['个数'], r['最大'], r['最小']]);
    const risk = keep['风险'][0];
    const label = '最大亏损' in risk ? '最大亏损' : '绝对利润';
    box.replaceChildren(
      table(['', '总额', '个数', '最大', '最小'], info),
      table(['盈利个数', '亏损个数', '最大赢利', label],
            [[String(risk['盈利个数']), risk['亏损个数'], risk['最大赢利'], risk[label]]], 3));
    items.replaceChildren(
      table(['', '玩家', '上庄'], [
        ['包特', keep['包特']['玩家']['合计'], keep['包特']['上庄']['合计']],
        ['平码', keep['平码']['玩家']['合计'], keep['平码']['上庄']['合计']],
      ]),
      sideDetails('玩家包特', keep['包特']['玩家']), sideDetails('上庄包特', keep['包特']['上庄']),
      sideDetails('玩家平码', keep['平码']['玩家']), sideDetails('上庄平码', keep['平码']['上庄']));
    return;
  }
  const total = keep['合计'][0];
  $('keep-title').textContent = $('view').value + ' 合计';
  box.replaceChildren(table(['散码', '包特', '平码', '总额'],
                            [[total['散码'], total['包特'], total['平码'], total['总额']]]));
  const lines = (rows) => rows.length ? table(['类型', '项目', '金额'], rows.map((r) => [r['类型'], r['项目'], r['金额']]))
                                      : make('p', 'empty', '没有');
  items.replaceChildren(make('h3', '', '包特'), lines(keep['包特']), make('h3', '', '平码'), lines(keep['平码']));
}

function renderOrders(orders) {
  const list = $('orders');
  list.replaceChildren();
  const newest = orders.slice(-ORDERS_SHOWN).reverse();
  for (const o of newest) {
    const li = make('li', lastSerial >= 0 && o['序号'] > lastSerial ? 'new' : '');
    li.dataset.serial = o['序号'];
    li.append(make('span', 'time', String(o['时间']).slice(-8)), make('span', 'who', o['姓名'] + ' · ' + o['类型']),
              make('span', 'sum', amount(o['总额'])), make('span', 'what', o['摘要']));
    list.append(li);
  }
  if (!newest.length) list.append(make('li', 'empty', '还没有注单'));
  lastSerial = orders.reduce((m, o) => Math.max(m, o['序号']), Math.max(lastSerial, 0));
}

function render(figures) {
  renderExposure(figures.exposure);
  renderRisk(figures.risk);
  renderKeep(figures.keep);
  renderOrders(figures.orders);
}

function setLive(on, text) {
  const live = $('live');
  live.classList.toggle('off', !on);
  live.textContent = text || (on ? '实时' : '已断开，正在重连…');
}

function openStream(query) {
  if (stream) stream.close();
  const source = new EventSource('/api/events' + query);
  stream = source;
  source.addEventListener('figures', (event) => {
    render(JSON.parse(event.data));
    setLive(true);
  });
  source.addEventListener('open', () => setLive(true));
  source.addEventListener('error', async () => {
    setLive(false);
    if (source.readyState !== EventSource.CLOSED || source !== stream) return;
    // Refused (the login ended) or the server went: find out which before trying again.
    const response = await fetch('/api/session', { credentials: 'same-origin', cache: 'no-store' }).catch(() => null);
    if (response && response.status === 401) window.location.replace('/login');
    else setTimeout(() => { if (source === stream) openStream(query); }, 3000);
  });
}

async function showView() {
  const query = viewQuery();
  lastSerial = -1;
  const sep = query ? '&' : '?';
  const [exposure, risk, keep, orders] = await Promise.all([
    getJson('/api/exposure' + query), getJson('/api/risk' + query), getJson('/api/keep' + query),
    getJson('/api/orders' + query + sep + 'limit=' + ORDERS_SHOWN)]);
  render({ exposure, risk, keep, orders });
  openStream(query);
}

function fillNames(names) {
  const select = $('view');
  for (const level of ['玩家', '上庄']) {
    if (!names[level] || !names[level].length) continue;
    const group = make('optgroup');
    group.label = level;
    for (const name of names[level]) group.append(make('option', '', name));
    select.append(group);
  }
}

document.addEventListener('DOMContentLoaded', async () => {
  $('logout').addEventListener('click', async () => {
    if (stream) stream.close();
    await fetch('/logout', { method: 'POST', credentials: 'same-origin' }).catch(() => null);
    window.location.replace('/login');
  });
  $('view').addEventListener('change', () => showView().catch(() => setLive(false, '读取失败')));
  try {
    const [session, names, numbers] = await Promise.all([getJson('/api/session'), getJson('/api/names'), getJson('/api/numbers')]);
    $('product').textContent = session['软件'] + ' · 实时盘口';
    $('operator').textContent = session['操作员'];
    fillNames(names);
    buildGrid(numbers);
    await showView();
  } catch (e) {
    setLive(false, '读取失败');
  }
});
