"use strict";
// Settings page. The launcher keeps the values; the page shows what it is
// given through set_control_value and which hotkey field is taking keys.
(function () {
  const switches = ["autostart", "autologin", "soundoff"];
  const hotkeys = ["screenshots", "screentoggle", "fullscreen"];
  const byId = (id) => document.getElementById(id);
  const received = byId("received");
  const lastReceived = byId("lastReceived");
  const hint = byId("captureHint");

  document.getElementById("settingsForm").addEventListener("submit", (event) => event.preventDefault());

  function select(id) {
    for (const other of hotkeys) byId(other).classList.toggle("selected", other === id);
    const label = byId(id).parentElement.firstChild.textContent.trim();
    hint.textContent = `正在设置「${label}」：请按下新的组合键。`;
  }
  for (const id of hotkeys) byId(id).addEventListener("click", () => select(id));

  // The launcher's calls: (switch, "0" or "1") and (hotkey field, its text).
  // Every value received is listed, so what arrived can be seen.
  window.set_control_value = function (id, value) {
    id = String(id);
    value = String(value);
    const entry = document.createElement("li");
    entry.textContent = `${id} = ${value}`;
    received.appendChild(entry);
    lastReceived.textContent = `最近收到：${id} = ${value}`;
    if (switches.includes(id)) {
      byId(id).checked = value === "1";
    } else if (hotkeys.includes(id)) {
      byId(id).value = value;
    } else {
      return false;
    }
    return true;
  };
})();
