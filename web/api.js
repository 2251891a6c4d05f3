// The JSON API of autocutctl serve (docs/http-api.md). The browser sends the
// access cookie with every request, so nothing here handles the token.

export class ApiError extends Error {
  constructor(status, body, text) {
    const error = body && body.error ? body.error : null;
    const message = error && error.message ? error.message : describeStatus(status, text);
    super(message);
    this.status = status;
    this.field = error && error.field !== undefined ? error.field : null;
    this.reason = error && error.reason ? error.reason : message;
    this.printer = body && body.printer ? body.printer : null;
  }
}

function describeStatus(status, text) {
  if (status === 0) return 'the server does not answer: is autocutctl serve still running?';
  if (status === 401) return 'not allowed: open the address that autocutctl serve printed, with its token';
  const line = (text || '').trim().split('\n')[0];
  return 'the server answered ' + status + (line ? ': ' + line : '');
}

async function request(method, path, body) {
  const init = { method, headers: { Accept: 'application/json' }, credentials: 'same-origin' };
  if (body !== undefined) {
    init.headers['Content-Type'] = 'application/json';
    init.body = body;
  }
  let response;
  try {
    response = await fetch(path, init);
  } catch (e) {
    throw new ApiError(0, null, '');
  }
  const text = await response.text();
  let json = null;
  try {
    json = text ? JSON.parse(text) : null;
  } catch (e) {
    json = null;
  }
  if (!response.ok) throw new ApiError(response.status, json, text);
  return json;
}

export function printerPath(id) {
  return '/api/v1/printers/' + encodeURIComponent(id);
}

// Documents go out as the text the caller made, so that a number is sent as
// it was typed and the server's reader judges it.
export const api = {
  printers: (readAgain) => request('GET', '/api/v1/printers' + (readAgain ? '?read=true' : '')),
  printer: (id) => request('GET', printerPath(id)),
  documentUrl: (id) => printerPath(id) + '/document',
  validate: (text) => request('POST', '/api/v1/validate', text),
  diff: (id, text) => request('POST', printerPath(id) + '/diff', text),
  apply: (id, text) => request('POST', printerPath(id) + '/apply', text),
  applyState: (id) => request('GET', printerPath(id) + '/apply'),
  fleetDiff: (referenceId, text) =>
    referenceId !== null
      ? request('POST', '/api/v1/fleet/diff?reference=' + encodeURIComponent(referenceId))
      : request('POST', '/api/v1/fleet/diff', text),
  fleetApply: (ids, text) =>
    request('POST', '/api/v1/fleet/apply?' + ids.map((id) => 'printer=' + encodeURIComponent(id)).join('&'), text),
};

// Follows one printer's applies: handlers.state, .progress and .outcome get
// the events' data. Returns a function that stops following.
export function followApplies(id, handlers) {
  const source = new EventSource(printerPath(id) + '/apply/events');
  for (const name of ['state', 'progress', 'outcome']) {
    source.addEventListener(name, (event) => {
      let data;
      try {
        data = JSON.parse(event.data);
      } catch (e) {
        return;
      }
      if (handlers[name]) handlers[name](data);
    });
  }
  // Until the first state event, an apply posted now might start before the
  // stream is open: callers wait for this.
  const opened = new Promise((resolve) => {
    source.addEventListener('state', () => resolve(), { once: true });
    source.addEventListener('error', () => resolve(), { once: true });
  });
  return { opened, close: () => source.close() };
}
