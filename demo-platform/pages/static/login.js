"use strict";
// Login page. The launcher fills and submits it through set_control_value
// and puts its own handler into the submit button's onclick, so the page's
// own logic hangs on event listeners, which that leaves alone.
(function () {
  const form = document.getElementById("loginForm");
  const code = document.getElementById("code");
  const password = document.getElementById("password");
  const rempwd = document.getElementById("rempwd");
  const submit = document.getElementById("doSubmitBtn");
  const error = document.getElementById("loginError");
  const tabOrder = [code, password, rempwd, submit];

  function showError(message, field) {
    error.textContent = message;
    error.hidden = false;
    if (field) field.focus();
  }

  function setBusy(busy) {
    submit.disabled = busy;
    submit.textContent = busy ? "登录中…" : "登 录";
  }

  async function logIn() {
    if (submit.disabled) return;
    error.hidden = true;
    if (code.value === "") return showError("请输入账号", code);
    if (password.value === "") return showError("请输入密码", password);
    setBusy(true);
    try {
      const body = new URLSearchParams({
        code: code.value,
        password: password.value,
        rempwd: rempwd.checked ? "1" : "0",
      });
      const reply = await fetch(form.action, { method: "POST", body, credentials: "same-origin" });
      const answer = await reply.json().catch(() => ({ ok: false, message: "服务器的回答无法识别" }));
      if (answer.ok) {
        location.href = answer.next;
        return;
      }
      showError(answer.message || "登录失败", answer.field === "code" ? code : password);
    } catch (e) {
      showError("无法连接服务器，请稍后再试");
    }
    setBusy(false);
  }

  submit.addEventListener("click", logIn);
  form.addEventListener("submit", (event) => {
    event.preventDefault();
    logIn();
  });
  // In a plain browser Enter submits; in the launcher Enter arrives as a call instead.
  form.addEventListener("keydown", (event) => {
    if (event.key === "Enter") {
      event.preventDefault();
      submit.click();
    }
  });

  function focusNext() {
    const index = tabOrder.indexOf(document.activeElement);
    tabOrder[(index + 1) % tabOrder.length].focus();
  }

  // The launcher's calls: ("code", account), ("password", password),
  // ("rempwd", "0" or "1"), ("TAB", "1") for the Tab key and
  // ("doSubmitBtn", "1") to submit.
  window.set_control_value = function (id, value) {
    id = String(id);
    value = String(value);
    switch (id) {
      case "code": code.value = value; break;
      case "password": password.value = value; break;
      case "rempwd": rempwd.checked = value === "1"; break;
      case "TAB": if (value === "1") focusNext(); break;
      case "doSubmitBtn": if (value === "1") submit.click(); break;
      default: return false;
    }
    return true;
  };
})();
