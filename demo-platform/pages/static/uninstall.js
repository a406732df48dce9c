"use strict";
// Uninstall feedback page. The launcher calls checked("", "") after every key
// released in its window; the page then brings the form's state up to date.
(function () {
  const form = document.getElementById("feedback");
  const other = document.getElementById("other");
  const counter = document.getElementById("counter");
  const thanks = document.getElementById("thanks");
  let checks = 0;

  form.addEventListener("submit", (event) => event.preventDefault());

  window.checked = function () {
    checks += 1;
    document.body.dataset.checks = String(checks);
    counter.textContent = `${other.value.length}/200`;
    const reasons = [...form.querySelectorAll("input[name=reason]")].some((box) => box.checked);
    const answered = reasons || other.value.trim() !== "";
    thanks.hidden = !answered;
    return answered;
  };
  form.addEventListener("change", () => window.checked("", ""));
  other.addEventListener("input", () => window.checked("", ""));
})();
