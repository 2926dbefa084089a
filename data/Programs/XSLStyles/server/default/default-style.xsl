<?xml version="1.0" encoding="utf-8"?>
<!--
  The test server's default look: turns every page document (root tc-out) into one HTML page.
  Static files of this style are served under /style/ from this folder.
-->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">

  <xsl:include href="common.xsl"/>
  <xsl:include href="account-pages.xsl"/>
  <xsl:include href="test-page.xsl"/>
  <xsl:include href="answers.xsl"/>
  <xsl:include href="results-pages.xsl"/>

  <xsl:output method="html" encoding="UTF-8" doctype-system="about:legacy-compat" indent="no"/>

  <!-- Structural elements only: text inside question, answer and message HTML keeps its spaces. -->
  <xsl:strip-space elements="tc-out index-page login-list main-page test-list register-page
                             results-page result-list result report-page test-page user summary begin date
                             time sections questions test-time total pass left rating section-out
                             question-out custom-out answ-box item test-stop"/>

  <!-- View profile options, passed by the server as "1" or "0"; a missing one keeps its default. -->
  <xsl:param name="skipbtn" select="'0'"/>
  <xsl:param name="run-section-name" select="'0'"/>
  <xsl:param name="run-question-info" select="'1'"/>
  <xsl:param name="run-section-info" select="'0'"/>
  <xsl:param name="run-rating-info" select="'1'"/>
  <xsl:param name="run-time-left" select="'1'"/>
  <xsl:param name="end-question-info" select="'1'"/>
  <xsl:param name="end-section-info" select="'0'"/>
  <xsl:param name="end-rating-info" select="'1'"/>
  <xsl:param name="end-time-info" select="'1'"/>
  <xsl:param name="end-mark" select="'1'"/>
  <xsl:param name="rep-question-info" select="'1'"/>
  <xsl:param name="rep-section-info" select="'0'"/>
  <xsl:param name="rep-rating-info" select="'1'"/>
  <xsl:param name="rep-time-info" select="'1'"/>
  <xsl:param name="rep-mark" select="'1'"/>
  <xsl:param name="rep-insect-question-info" select="'0'"/>
  <xsl:param name="rep-insect-rating-info" select="'0'"/>
  <xsl:param name="rep-insect-mark" select="'0'"/>
  <xsl:param name="rep-user-answer" select="'1'"/>
  <xsl:param name="rep-right-answer" select="'1'"/>
  <xsl:param name="question-right-marker" select="'1'"/>

  <xsl:variable name="style-root" select="'/style/'"/>

  <!-- The session's token: every form and link that runs a command (log in, register, start, answer,
       resume, leave) carries it, or the server refuses the command. -->
  <xsl:variable name="token" select="string(/tc-out/@token)"/>
  <xsl:variable name="token-query" select="concat('token=', $token)"/>

  <xsl:template match="/">
    <xsl:variable name="page" select="tc-out/*[1]"/>
    <html lang="ru">
      <head>
        <meta name="viewport" content="width=device-width, initial-scale=1"/>
        <meta name="color-scheme" content="light dark"/>
        <meta name="robots" content="noindex, nofollow"/>
        <xsl:apply-templates select="$page" mode="head"/>
        <title>
          <xsl:apply-templates select="$page" mode="title"/>
          <xsl:if test="not($page)">Страница не найдена</xsl:if>
          <xsl:text> · Zelmora</xsl:text>
        </title>
        <link rel="stylesheet" href="{$style-root}default-style.css"/>
        <link rel="icon" type="image/svg+xml" href="{$style-root}logo.svg"/>
      </head>
      <body class="{local-name($page)}">
        <a class="skip-link" href="#content">Перейти к содержимому</a>
        <header class="topbar">
          <div class="topbar-inner">
            <a class="brand" href="/">
              <img src="{$style-root}logo.svg" alt="" width="28" height="28"/>
              <span>Zelmora</span>
            </a>
            <xsl:apply-templates select="$page" mode="topbar"/>
          </div>
        </header>
        <xsl:apply-templates select="$page" mode="body"/>
        <xsl:if test="not($page)">
          <xsl:call-template name="unknown-page"/>
        </xsl:if>
      </body>
    </html>
  </xsl:template>

  <!-- A page kind this style does not know: say so instead of an empty screen. -->
  <xsl:template match="*" mode="title">Страница не найдена</xsl:template>
  <xsl:template match="*" mode="head"/>
  <xsl:template match="*" mode="topbar"/>
  <xsl:template match="*" mode="body">
    <xsl:call-template name="unknown-page"/>
  </xsl:template>

  <xsl:template name="unknown-page">
    <main id="content" class="page narrow">
      <section class="card notice">
        <h1>Страница не найдена</h1>
        <p>Сервер прислал страницу, которую не удалось показать.</p>
        <p class="actions"><a class="button primary" href="/">На главную</a></p>
      </section>
    </main>
  </xsl:template>

</xsl:stylesheet>
